#pragma once

#include <QString>
#include <QStringList>

// "lastopenws.idx" in the program folder: the files of the worksheets of the SQL window
// that closed last, one full path per line.
class LastOpenList {
public:
    static QString Path();
    // Rewrites the file with the non-empty paths. False when it cannot be written.
    static bool Save(const QStringList& paths);
    // The lines that name existing files, untrimmed, in order; ok false when the file
    // exists but cannot be read (error holds why).
    static QStringList Load(bool* ok = nullptr, QString* error = nullptr);
};
