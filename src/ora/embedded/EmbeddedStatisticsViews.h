#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The V$ statistics views of the demo instance, shared by the report runner and the
// monitor: statistic names, instance and session statistics, wait events and the shared
// SQL area with its text pieces, filled from what the instance counted.
class EmbeddedStatisticsViews {
public:
    static QStringList Statements();
    // Whether a statement (upper case) reads one of them.
    static bool Reads(const QString& upperSql);
    static void Refresh(sqlite3* db);
};
