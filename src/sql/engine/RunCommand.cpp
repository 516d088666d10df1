#include "sql/engine/RunCommand.h"

#include "common/ServerOutput.h"
#include "common/TextTrim.h"
#include "platform/Dialogs.h"
#include "sql/engine/ExecutionLock.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/StatementBlock.h"
#include "sql/engine/StatementExecutor.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/WorksheetHost.h"
#include "sql/engine/WorksheetRunState.h"
#include "sql/engine/ucMyVariable.h"

RunCommand::RunCommand(WorksheetHost& host, WorksheetRunState& state, ExecutionLock& lock, StatementBlock& block,
                       StatementExecutor& executor, VariableList& variables)
    : m_host(host), m_state(state), m_lock(lock), m_block(block), m_executor(executor), m_variables(variables)
{
}

QVector<RunCommand::Statement> RunCommand::CutStatements(const QString& runText, int startOffset)
{
    QVector<Statement> out;
    Statement pending;
    auto flush = [&] {
        if (!pending.text.isEmpty())
            out.append(pending);
        pending = Statement();
    };
    const int n = int(runText.size());
    int i = 0;
    while (i < n) {
        int j = i;
        while (j < n && runText.at(j) != QLatin1Char('\n') && runText.at(j) != QLatin1Char('\r'))
            ++j;
        const QStringView line = QStringView(runText).mid(i, j - i);
        int next = j;
        if (j < n)
            next = (runText.at(j) == QLatin1Char('\r') && j + 1 < n && runText.at(j + 1) == QLatin1Char('\n')) ? j + 2
                                                                                                              : j + 1;
        const QString trimmed = TrimAll(line);
        // A "/" line ends a PL/SQL block in scripts; it is never part of the statement.
        if (trimmed == QLatin1String("/")) {
            flush();
        } else if (!trimmed.isEmpty()) {
            pending.text += line;
            pending.text += QLatin1String("\r\n");
            if (startOffset >= 0) {
                pending.map.editorStarts.append(startOffset + i);
                pending.map.lengths.append(int(line.size()));
            }
        } else {
            flush();
        }
        if (next >= n)
            break;
        i = next;
    }
    flush();
    return out;
}

bool RunCommand::TakeRequest(const QString& pSQL, bool checkVariable, Request& r)
{
    r.checkVariable = checkVariable;
    r.runAsReport = m_state.RunAsReport;
    if (!pSQL.isEmpty()) {
        r.text = pSQL;
        r.startOffset = -1;
    } else if (m_host.EditorSelLength() > 0) {
        r.text = m_host.EditorSelText();
        r.startOffset = m_host.EditorSelStart();
    } else {
        int start = 0;
        r.text = m_block.GetStatementAtCaret(m_host.EditorText(), m_host.EditorSelStart(), start);
        r.startOffset = start;
        // a caret on a blank line has no statement
        if (TrimAll(r.text).isEmpty())
            r.text.clear();
    }
    return !r.text.isEmpty();
}

void RunCommand::RunSQL(const QString& pSQL, bool CheckVariable)
{
    // A run under way (this worksheet's, or a sibling's that locked it): a second Run is
    // dropped, never kept for later, so a repeated key press cannot run a statement twice.
    if (m_running || m_lock.isLocking())
        return;
    Request r;
    // Running from here on: the messages let through below may hold a close of this
    // worksheet, which must find it busy.
    m_running = true;
    m_host.ClearResults();
    m_host.SetBusyPointer(true);
    m_host.PumpMessages();
    m_state.RecordHistory = true;
    if (!TakeRequest(pSQL, CheckVariable, r)) {
        m_state.RunAsReport = false;
        m_host.SetBusyPointer(false);
        m_running = false;
        return;
    }
    Run(r);
}

void RunCommand::Stop() { m_stopped = true; }

void RunCommand::Run(const Request& r)
{
    m_running = true;
    m_stopped = false;
    m_state.RunAsReport = r.runAsReport;
    m_lock.LockExecute(true);
    m_host.ShowSelectedTabPane();
    m_host.ResetResultGrid();

    m_variables.ClearVariables();
    if (ucMyVariable* panel = m_host.VariablePanel()) {
        panel->ClearVariables();
        panel->oraDatabase = m_host.Database();
        panel->oraSession = m_host.Session();
    }

    if (r.text.toUpper().contains(QLatin1String("DBMS_OUTPUT")) && !m_host.IsDBMSOutputOn()) {
        const int answer = Dialogs::Get().MsgBox(
            QStringLiteral("SQL contains DBMS_OUTPUT statement(s), do you want to enable DBMS_OUTPUT?"), Mb::YesNo);
        if (answer == Mb::Yes)
            m_host.DBMSOutputEnable(true);
    }

    for (const Statement& s : CutStatements(r.text, r.startOffset)) {
        if (m_stopped)
            break;
        int errPos = -1;
        QString isSub;
        bool fromLibrary = false;
        m_executor.SQLExecuteStmtList(s.text, r.checkVariable, errPos, false, isSub, false, fromLibrary);
        if (r.startOffset >= 0 && errPos >= 0 && !fromLibrary) {
            const int at = s.map.ToEditor(errPos);
            if (at >= 0)
                m_host.SetEditorSelection(at, ScriptSplitter::SelectToWordEnd(m_host.EditorText(), at));
        }
    }

    if (m_host.IsDBMSOutputOn()) {
        QString out;
        FetchServerOutput(m_host.Database(), out);
        m_host.AddMessageText(out);
    }
    m_lock.LockExecute(false);
    m_host.FocusEditor();
    m_host.SetBusyPointer(false);
    m_state.RunAsReport = false;
    m_running = false;
}
