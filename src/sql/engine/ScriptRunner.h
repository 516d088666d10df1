#pragma once

#include <QString>

class WorksheetHost;
struct WorksheetRunState;
class StatementExecutor;
class VariableList;
class ExecutionLock;

// Runs a script the way a command-line SQL client runs a file, as far as a worksheet needs:
// pieces from the splitter, SQL*Plus commands carried out here (PROMPT, DEFINE, VARIABLE,
// PRINT, SET SERVEROUTPUT / SUFFIX, WHENEVER SQLERROR, EXIT, "@" files), commands without
// meaning here skipped, everything else handed to the statement executor in script mode.
class ScriptRunner {
public:
    // "@" files may nest this deep; a script that includes itself is stopped there.
    static constexpr int MaxDepth = 20;

    ScriptRunner(WorksheetHost& host, WorksheetRunState& state, StatementExecutor& executor,
                 VariableList& variables, ExecutionLock& lock);

    // The selection as a script, with the totals shown at the end (nothing without a
    // selection). summary receives the totals text; the caller shows it.
    bool RunAsScript(QString& summary);
    // True when the run stopped early (EXIT, QUIT, Terminate, a failure).
    bool RunScriptText(const QString& script, const QString& baseFile, int depth);

    // "" with the file's text loaded into the editor, else the error text.
    QString LoadIncludedScript(const QString& piece, const QString& baseFile, QString& fileText, int depth);
    void PrintBindVariables(const QString& name);
    void PrintBindVariable(const QString& name);
    // Whether the first word names a command a script run passes over.
    static bool IsIgnoredSqlPlusCommand(const QString& first, const QString& second);
    // The Script Error text: the statement as run, a CONNECT password masked.
    static QString ErrorDialogText(const QString& statement, const QString& error);

private:
    void ShowScriptStep(const QString& piece, int start, int end, bool echo);
    WorksheetHost& m_host;
    WorksheetRunState& m_state;
    StatementExecutor& m_executor;
    VariableList& m_variables;
    ExecutionLock& m_lock;
};
