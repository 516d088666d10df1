#pragma once

#include <QString>
#include <QStringList>

// The list of query files last opened or saved, newest first, in a text file of the
// program folder shared by every builder of one kind.
class RecentQueries {
public:
    // fileName below the program folder: "lastquery.idx " or "lastmaster.idx ".
    explicit RecentQueries(const QString& fileName);

    QString Path() const;
    // Puts path on top, drops an earlier equal entry and keeps at most maxOld earlier ones.
    // False, with the reason, when the list could not be read or written; it is unchanged.
    bool AddRecentQuery(const QString& path, int maxOld, QString* error = nullptr) const;
    // The non-empty lines; a missing file is an empty list.
    QStringList Entries(QString* error = nullptr) const;
    // The index-th entry (from 0); empty when there is none.
    QString GetRecentQueryFile(int index, QString* error = nullptr) const;
    // The name between the last "\" or "/" and the last "."; the whole text when there is no
    // such dot.
    static QString GetQueryDisplayName(const QString& text);

private:
    QString m_fileName;
};
