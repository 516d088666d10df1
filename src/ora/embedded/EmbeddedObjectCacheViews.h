#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// GV$DB_OBJECT_CACHE and V$DB_OBJECT_CACHE: the stored units every program of the instance
// compiled into a session's cache, with their loads and calls, and the shared SQL area's
// statements as cursors. A unit's memory is the size of its source; one dropped since is
// no longer listed. Nothing is kept in the pool: KEPT is always NO.
class EmbeddedObjectCacheViews {
public:
    static QStringList Statements();
    static bool Reads(const QString& upperSql);
    static void Refresh(sqlite3* db);
};
