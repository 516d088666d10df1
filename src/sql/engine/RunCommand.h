#pragma once

#include "sql/engine/ErrorPosition.h"

#include <QString>
#include <QVector>

class WorksheetHost;
struct WorksheetRunState;
class ExecutionLock;
class StatementBlock;
class StatementExecutor;
class VariableList;

// The worksheet's Run: the text handed in, else the selection, else the block at the caret,
// cut at blank lines and run statement by statement under the execution lock. A Run that
// arrives while the lock is held returns at once; Stop ends the statement that runs and
// drops the rest of the run.
class RunCommand {
public:
    RunCommand(WorksheetHost& host, WorksheetRunState& state, ExecutionLock& lock, StatementBlock& block,
               StatementExecutor& executor, VariableList& variables);

    void RunSQL(const QString& pSQL = QString(), bool CheckVariable = true);
    void Stop();
    // From the start of a run to its end, between its statements too.
    bool IsRunning() const { return m_running; }

    // One statement of a run text and where its lines stand in the editor.
    struct Statement {
        QString text;               // its lines, each followed by CR LF
        ErrorPosition::LineMap map; // empty without a start offset
    };
    // Cuts a run text at blank lines. startOffset < 0: the text was handed in.
    static QVector<Statement> CutStatements(const QString& runText, int startOffset);

private:
    struct Request {
        QString text;
        int startOffset = -1;
        bool checkVariable = true;
        bool runAsReport = false;
    };
    bool TakeRequest(const QString& pSQL, bool checkVariable, Request& out);
    void Run(const Request& r);

    WorksheetHost& m_host;
    WorksheetRunState& m_state;
    ExecutionLock& m_lock;
    StatementBlock& m_block;
    StatementExecutor& m_executor;
    VariableList& m_variables;
    bool m_running = false;
    bool m_stopped = false;
};
