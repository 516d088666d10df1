#pragma once

#include <QString>

class WorksheetHost;
struct WorksheetRunState;
class ExecutionHistory;
class StatementVariables;
class RecordSetCall;

// Runs exactly one statement and reports the outcome: status panels, Messages pane, result
// panel, bind-variable panel, history row and log entry. Never raises: returns "" when the
// statement ran (or nothing was sent), else the error text; pErrPos gets the server's error
// position in sqlQuery as passed, -1 when there is none.
class StatementExecutor {
public:
    StatementExecutor(WorksheetHost& host, WorksheetRunState& state, ExecutionHistory& history,
                      StatementVariables& variables, RecordSetCall& call);

    QString SQLExecuteStmtList(const QString& sqlQuery, bool CheckVariable, int& pErrPos, bool isScript,
                               QString& isSub, bool pRunDetail, bool& pIsRazudAriv);

    // The session's transaction ends (toolbar, COMMIT and ROLLBACK statements).
    void CommitWork();
    void RollbackWork();
    void MarkUncommitted();

private:
    void SelectMessagesTab(bool isScript);
    WorksheetHost& m_host;
    WorksheetRunState& m_state;
    ExecutionHistory& m_history;
    StatementVariables& m_variables;
    RecordSetCall& m_call;
};
