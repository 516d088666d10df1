#pragma once

#include "sql/engine/ExecutionHistory.h"
#include "sql/engine/ExecutionLock.h"
#include "sql/engine/RecordSetCall.h"
#include "sql/engine/RunCommand.h"
#include "sql/engine/ScriptRunner.h"
#include "sql/engine/StatementBlock.h"
#include "sql/engine/StatementExecutor.h"
#include "sql/engine/StatementVariables.h"
#include "sql/engine/WorksheetRunState.h"

#include <memory>

class WorkerThread;

// Everything a worksheet runs with, in one object the worksheet owns: it calls RunSQL,
// Stop, SQLExecuteStmtList, GetRecordSet and the lock through here.
class WorksheetEngine {
public:
    explicit WorksheetEngine(WorksheetHost& host, VariableList* variables = nullptr);
    ~WorksheetEngine();

    void RunSQL(const QString& pSQL = QString(), bool CheckVariable = true) { m_run.RunSQL(pSQL, CheckVariable); }
    void Stop();
    QString SQLExecuteStmtList(const QString& sqlQuery, bool CheckVariable, int& pErrPos, bool isScript,
                               QString& isSub, bool pRunDetail, bool& pIsRazudAriv)
    {
        return m_executor.SQLExecuteStmtList(sqlQuery, CheckVariable, pErrPos, isScript, isSub, pRunDetail,
                                             pIsRazudAriv);
    }
    QString GetRecordSet(const QString& sql, int kind);
    bool IsThreadRunning() const { return m_call.IsThreadRunning(); }

    // The SQL window calls this on its other worksheets while one of them runs.
    void LockObjects(bool pFlag);
    // A run is under way: from its start to its end, between its statements too.
    bool IsRunning() const { return m_run.IsRunning() || m_call.IsThreadRunning(); }
    void LockExecute(bool pFlag) { m_lock.LockExecute(pFlag); }
    bool isLocking() const { return m_lock.isLocking(); }

    QString GetStatementAtCaret(const QString& text, int caret, int& start)
    {
        return m_block.GetStatementAtCaret(text, caret, start);
    }
    StatementBlock& Block() { return m_block; }

    void CommitWork() { m_executor.CommitWork(); }
    void RollbackWork() { m_executor.RollbackWork(); }
    void ClearHistory();

    WorksheetRunState& State() { return m_state; }
    ExecutionHistory& History() { return m_history; }
    RecordSetCall& Call() { return m_call; }
    RunCommand& Run() { return m_run; }
    ScriptRunner& Script() { return m_script; }
    // Every statement of the worksheet runs on it.
    WorkerThread* Worker() const { return m_worker.get(); }

private:
    WorksheetHost& m_host;
    std::unique_ptr<WorkerThread> m_worker;
    WorksheetRunState m_state;
    ExecutionHistory m_history;
    ExecutionLock m_lock;
    StatementBlock m_block;
    StatementVariables m_variables;
    RecordSetCall m_call;
    StatementExecutor m_executor;
    RunCommand m_run;
    ScriptRunner m_script;
};
