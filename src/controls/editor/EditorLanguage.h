#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// A language of the edit control: named keyword groups read from a language file. Languages
// are registered by name for the whole process, so every editor shares the one "MAIN".
//
// File format: "[Group name]" starts a group, every other non-empty line is one keyword;
// lines starting with ";" are comments.
class EditorLanguage {
public:
    bool Load(const QString& path, QString* error = nullptr);

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    QStringList GroupNames() const { return m_order; }
    QStringList Group(const QString& group) const { return m_groups.value(group); }
    void ClearGroup(const QString& group);
    void AddKeyword(const QString& group, const QString& word);
    int KeywordCount(const QString& group) const { return int(m_groups.value(group).size()); }
    QString KeywordText(const QString& group, int index) const;
    // Whether word is a keyword of any group, ignoring case.
    bool IsKeyword(const QString& word) const;
    // Grows with every change, so editors know when to hand the keyword sets on again.
    int Revision() const { return m_revision; }

    static void Register(EditorLanguage* language); // owned from then on
    static EditorLanguage* Find(const QString& name);
    static void UnregisterAll(); // tests

private:
    QString m_name;
    QStringList m_order;
    QHash<QString, QStringList> m_groups;
    QSet<QString> m_all; // upper case
    int m_revision = 0;
    void Touch();
};
