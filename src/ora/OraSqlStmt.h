#pragma once

#include "ora/OraPtr.h"
#include "ora/core/OraError.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A statement run through CreateSql. Blocking: it ran when CreateSql returned. With the
// non-blocking option it runs on a thread of its own: NonBlockingState answers -3123 while
// it runs and 0 once it ended; Cancel ends it. With option 2 a failure raises: at once
// when blocking, else from the NonBlockingState call that first sees it. Without it the
// failure is only in the database's LastServerErrText.
class OraSqlStmt {
public:
    OraSqlStmt(OraDatabasePtr db, QString sql, int options);
    ~OraSqlStmt(); // cancels and waits for a run in progress

    void Start();

    int NonBlockingState();
    // Whether a non-blocking statement still runs, read without taking its result.
    bool Executing() const { return m_running; }
    void Cancel();
    // Runs the statement again with the parameters' current values (blocking statements).
    void Refresh();
    qint64 RecordCount() const { return m_rows; }
    const QString& SQL() const { return m_sql; }
    int Options() const { return m_options; }

private:
    void RunOnce();

    OraDatabasePtr m_db;
    QString m_sql;
    int m_options;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelRequested{false};
    bool m_failed = false;
    bool m_reported = false;
    OraError m_error{0, QString()};
    qint64 m_rows = 0;
};
