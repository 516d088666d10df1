#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The V$ statistics views of the demo instance, shared by the report runner and the
// monitor: statistic names, instance and session statistics and wait events, filled from
// what the instance counted (the shared SQL area is EmbeddedSqlAreaViews').
class EmbeddedStatisticsViews {
public:
    static QStringList Statements();
    // Whether a statement (upper case) reads one of them.
    static bool Reads(const QString& upperSql);
    static void Refresh(sqlite3* db);
};
