#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A named list of entries the edit control offers in its pop-up list: text, description and
// an image number. Lists are registered by name for the whole process.
//
// File format: "[List name]" starts a list; each other non-empty line is
// "text|description|image"; lines starting with ";" are comments.
class MemberList {
public:
    struct Entry {
        QString text;
        QString description;
        int image = 0;
    };

    explicit MemberList(const QString& name = QString()) : m_name(name) {}
    QString Name() const { return m_name; }
    void Clear() { m_entries.clear(); }
    void Add(const QString& text, const QString& description, int image);
    int Count() const { return int(m_entries.size()); }
    const QList<Entry>& Entries() const { return m_entries; }
    // The one setting the lists have; kept for the callers that set it.
    int Setting() const { return m_setting; }
    void SetSetting(int value) { m_setting = value; }

    // Reads every list of a file and registers it; false when the file cannot be read.
    static bool LoadFile(const QString& path, QString* error = nullptr);
    static void Register(MemberList* list); // owned; replaces a list of the same name
    static MemberList* Find(const QString& name);
    static void UnregisterAll();

private:
    QString m_name;
    QList<Entry> m_entries;
    int m_setting = 0;
};
