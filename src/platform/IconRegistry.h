#pragma once

#include <QIcon>
#include <QString>

// The program's images, by list and key or by list and 1-based position, as the image
// lists of the windows address them. Lists are filled once at start-up.
class IconRegistry {
public:
    static IconRegistry& Instance();

    // Appends to a list; returns the image's 1-based position in it.
    int Add(const QString& list, const QString& key, const QIcon& icon);
    QIcon Icon(const QString& list, const QString& key) const;
    QIcon Icon(const QString& list, int position) const;
    // 1-based position of a key, 0 when missing.
    int Position(const QString& list, const QString& key) const;
    int Count(const QString& list) const;
    void Clear(const QString& list);

private:
    struct Entry { QString key; QIcon icon; };
    QHash<QString, QList<Entry>> m_lists;
};
