#pragma once

#include "monitor/counters/clsTable.h"
#include "ora/OraPtr.h"

#include <QMainWindow>

class QLabel;
class ucHBars;
class ucHMBar;
class ucHRBar;
class ucHRTBar;

// Every bar list of the monitor, filled as its views fill it: the service times sampled from
// the demo instance through two counter tables, and lists of made-up datafiles, sessions and
// statements long enough to scroll.
class BarGallery : public QMainWindow {
    Q_OBJECT
public:
    explicit BarGallery(QWidget* parent = nullptr);

    ucHRTBar* ServiceTimes() const { return m_times; }
    ucHMBar* Files() const { return m_files; }
    ucHMBar* Sessions() const { return m_sessions; }
    ucHRBar* TopSql() const { return m_topSql; }
    ucHBars* Stacked() const { return m_stacked; }

    // Samples the demo instance and fills every list again.
    void Refresh();

private:
    void Sample();
    void FillFiles();
    void FillSessions();
    void FillTopSql();
    void FillStacked();

    OraDatabasePtr m_db;
    clsTable m_stats;
    clsTable m_events;
    int m_round = 0;
    ucHRTBar* m_times = nullptr;
    ucHMBar* m_files = nullptr;
    ucHMBar* m_sessions = nullptr;
    ucHRBar* m_topSql = nullptr;
    ucHBars* m_stacked = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_said = nullptr;
};
