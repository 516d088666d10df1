#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// V$SORT_USAGE (and V$TEMPSEG_USAGE): the temporary files that sessions' statements hold
// open now, as the file layer sees them, one segment each in the TEMP tablespace with the
// blocks written to it. Usually none: a sort spills only when it outgrows its memory.
class EmbeddedSortUsageView {
public:
    static QStringList Statements();
    static bool Reads(const QString& upperSql);
    static void Refresh(sqlite3* db);
};
