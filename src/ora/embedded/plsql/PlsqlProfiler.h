#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class PlsqlHost;
class PlsqlRuntime;
class PlsqlUnit;

// DBMS_PROFILER of one session: while a run is on, each line the runtime starts is counted
// and timed (the time from its start to the start of the next line, or to the end of the
// call), per unit; FLUSH_DATA and STOP_PROFILER write the figures to PLSQL_PROFILER_RUNS,
// _UNITS and _DATA of the user, which the first run makes as the server's profiler script
// makes them. Times are nanoseconds.
class PlsqlProfiler {
public:
    // The package's return codes.
    enum Status { Success = 0, ErrorParam = 1, ErrorIo = 2, ErrorVersion = -1 };

    PlsqlProfiler(PlsqlHost& host, PlsqlRuntime& runtime) : m_host(host), m_runtime(runtime) {}

    int Start(const QString& comment, const QString& comment1, qint64* run = nullptr);
    int Stop();
    int Flush();
    int Pause();
    int Resume();
    // Whether lines are being counted now: a run is on and not paused.
    bool Collecting() const { return m_running && !m_paused; }
    // Why the last call that did not succeed failed, for the procedures' ORA-06528.
    const QString& Failure() const { return m_failure; }

    // The runtime starts a line of a unit; the runtime's outermost call has ended.
    void Line(const PlsqlUnit& unit, int line);
    void Ended();

private:
    struct LineFigures {
        qint64 occur = 0;
        qint64 total = 0;
        qint64 min = 0;
        qint64 max = 0;
        bool executable = false; // a row even when the line never ran, as coverage counts them
    };
    struct Unit {
        QString type, owner, name;
        QString timestampOf; // the object whose LAST_DDL_TIME the unit row shows
        QVector<LineFigures> lines; // by line number
        bool written = false;
    };

    static qint64 Now();
    void Charge(qint64 now);
    int UnitOf(const PlsqlUnit& unit);
    void MakeTables();
    void Write();

    PlsqlHost& m_host;
    PlsqlRuntime& m_runtime;
    bool m_running = false;
    bool m_paused = false;
    qint64 m_run = 0;
    qint64 m_started = 0; // when the run started
    bool m_runWritten = false;
    QString m_comment, m_comment1;
    QVector<Unit> m_units;
    QHash<QString, int> m_unitIndex;
    const PlsqlUnit* m_lastUnit = nullptr; // the unit of the last line, and its index
    int m_lastIndex = -1;
    int m_pendingUnit = -1; // the line running since m_pendingStart
    int m_pendingLine = 0;
    qint64 m_pendingStart = 0;
    QString m_failure;
};
