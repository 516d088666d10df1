#pragma once

#include <QList>
#include <QString>

// The favourite workspaces of "favorites.idx": one line per entry, icon code, name and file
// joined by TABs. A name beginning with "-" makes a separator (with its heading after the
// "-"). Lines without three non-empty fields are not entries.
class FavoriteList {
public:
    struct Entry {
        QString icon; // "0" to "3"; any other text shows link icon 0
        QString name;
        QString file;
        bool IsSeparator() const { return name.startsWith(QLatin1Char('-')); }
    };

    static QString DefaultPath();
    // The fields of one line, trimmed; false when it is no entry.
    static bool ParseLine(const QString& line, Entry* entry);
    // A missing file has no entries; one that exists but cannot be read gives none and the
    // reason in error.
    static QList<Entry> Read(const QString& path, QString* error = nullptr);
    // Writes every entry with a name and a file. A TAB or line break inside a field would
    // split the line, so each becomes a blank. False, with the reason, when not written.
    static bool Write(const QString& path, const QList<Entry>& entries, QString* error);

    // The link icon 0 to 3 of an icon text.
    static int IconNumber(const QString& icon);
    // A menu key: the entry's number from 1, a colon and its file.
    static QString MenuKey(int number, const QString& file);
    // The file of a menu key: the text after its first colon, the whole key without one.
    static QString FileOfKey(const QString& key);
    // The name a file gets when added: its base name without the last extension.
    static QString NameOfFile(const QString& file);
};
