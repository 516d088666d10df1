#pragma once

#include <QString>
#include <QVector>

// Finds the bind placeholders (":name", ":1") of a statement. String literals (also
// q'[...]' and the other q-quote delimiters), quoted identifiers and comments are skipped,
// so the ":MI" of 'HH24:MI:SS' is not a placeholder; neither is ":=" nor "::".
class OraBindScanner {
public:
    struct Placeholder {
        QString name; // without the colon; upper-cased unless it was quoted
        int position; // offset of the colon
        int length;   // of the colon and the name
    };
    static QVector<Placeholder> Scan(const QString& sql);
    // The distinct names in order of first appearance.
    static QStringList Names(const QString& sql);
    // DDL binds nothing: ":new" in a trigger body is no placeholder, so DDL goes unscanned.
    static bool IsDdl(const QString& sql);
};
