#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

// What the demo instance counts of its sessions and the statements they run, for its
// statistics views: calls, commits, rollbacks, CPU and page-cache figures per session, and
// per statement text its executions with SQLite's own statement counters. The instance's
// totals and its shared SQL area cover every program that used the instance since it was
// made: each process adds its figures to the shared state file in batches (when a session
// ends, when a statistics view is read, and every few seconds of work), never per call.
class EmbeddedStatistics {
public:
    struct Session {
        qint64 logons = 1, executes = 0, parses = 0, commits = 0, rollbacks = 0;
        qint64 cpuMicros = 0;
        qint64 cacheHits = 0, cacheMisses = 0, cacheWrites = 0;
        qint64 idleWaits = 0, idleMicros = 0, idleMaxMicros = 0; // between calls
        qint64 lockWaits = 0, lockMicros = 0;
    };
    struct Statement {
        QString text;
        quint32 hash = 0;
        QString sqlId;
        QDateTime firstLoad;
        qint64 executions = 0, parseCalls = 0, rows = 0, bufferGets = 0, diskReads = 0, sorts = 0;
        qint64 cpuMicros = 0, elapsedMicros = 0;
    };

    static EmbeddedStatistics& Get();

    void SessionOpened(int sid, sqlite3* db);
    void SessionClosed(int sid);

    // One call of a session, from its start to its end.
    class Call {
    public:
        Call(int sid, sqlite3* db, const QString& sql);
        ~Call();
        void Rows(qint64 n) { m_rows = n; }

    private:
        int m_sid;
        sqlite3* m_db;
        QString m_sql;
        qint64 m_rows = 0;
        qint64 m_cpuStart;
        std::chrono::steady_clock::time_point m_start;
        int m_hits, m_misses, m_writes;
    };
    // A cursor's statement: its text as written, so the rows and sorts of its fetches count
    // for that text.
    void CursorOpened(sqlite3_stmt* st, const QString& sql);
    void CursorEnded(sqlite3_stmt* st, qint64 rows);
    void Committed(int sid);
    void RolledBack(int sid);
    void LockWaited(int sid, qint64 micros);
    // SQLite's busy handler: waits for a lock up to ten seconds, counting each wait for the
    // session whose SID sid points to.
    static int BusyWait(void* sid, int count);

    // This process's open sessions' figures by SID.
    QMap<int, Session> Sessions() const;
    // The instance's totals and shared SQL area since it was made, this process's figures
    // written to the state file first.
    Session InstanceTotals();
    QVector<Statement> SharedSqlArea();
    // Adds this process's figures not yet written to the state file, waiting at most busyMs
    // for other writers. False when they could not be written; they are kept for the next time.
    bool Flush(int busyMs);

    static quint32 HashOf(const QString& text);
    static QString SqlIdOf(const QString& text);

private:
    // One more of a session's figure, and of the instance's.
    void CountOne(int sid, qint64 Session::*figure);
};
