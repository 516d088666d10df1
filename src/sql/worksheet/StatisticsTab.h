#pragma once

#include "ora/OraPtr.h"

#include <QSet>
#include <QString>

class ucMyGrid;

// The worksheet's Statistics tab: the session statistics that sess_stat.xml names, one row
// each, and a column per snapshot of V$MYSTAT: "Total" for the latest values, "#n" for how
// much each moved since the snapshot before. Names the server does not list are shown
// without values rather than as statistic number 0.
class StatisticsTab {
public:
    explicit StatisticsTab(ucMyGrid* grid) : m_grid(grid) {}

    // Once per worksheet, whether or not the file could be read.
    void LoadStatNames(const QString& xmlPath, const OraDatabasePtr& db);
    void LoadStatNumbers(const OraDatabasePtr& db);
    // A snapshot into a new column; raises OraError when the server refuses it.
    void LoadStat(const OraDatabasePtr& db);
    void DeleteStatCol();
    void ClearStatistic();
    // After a reconnect: the snapshots were the old session's, and the names are looked up
    // again on the new one the next time the tab is shown.
    void SessionChanged();
    // Every data row: a TAB before each cell, CR LF after each row.
    QString AllStatText() const;

    bool StatNamesLoaded = false;
    int StatRunCount = 0;

private:
    void AddStatNameRow(const QString& name);
    ucMyGrid* m_grid;
    QSet<int> m_found; // rows whose name the server listed
};
