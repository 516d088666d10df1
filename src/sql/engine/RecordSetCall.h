#pragma once

#include "ora/OraPtr.h"

#include <QString>

class WorkerThread;
struct WorksheetRunState;

// The database call of one statement: kind 0 opens the query as the worksheet's result
// set, kind 1 executes it and counts the affected rows. The call runs on the worker thread
// while the event loop keeps the window live (not in debug mode, script runs or with the
// option "MultithreadEnabled" 0). Cancel ends it from the user-interface thread.
class RecordSetCall {
public:
    RecordSetCall(WorkerThread& worker, WorksheetRunState& state) : m_worker(worker), m_state(state) {}

    // "" on success, else the server's text, else the error's description.
    QString GetRecordSet(const OraDatabasePtr& db, const QString& sql, int kind);
    // Read-only (4) for MINUS, UNION, INTERSECT and NEXTVAL queries, else updatable (2).
    static int DynasetOptions(const QString& sql);
    bool IsThreadRunning() const;
    void Cancel();
    // True while a call runs on the worker (for tests and benchmarks: false runs inline).
    bool useWorker = true;

private:
    WorkerThread& m_worker;
    WorksheetRunState& m_state;
    OraDatabasePtr m_running;
};
