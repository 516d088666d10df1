#include "sql/engine/ScriptRunner.h"

#include "common/BindParameters.h"
#include "common/SqlPlusCmds.h"
#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "common/TextUtil.h"
#include "ora/OraDatabase.h"
#include "ora/OraParameters.h"
#include "platform/ProgramFolder.h"
#include "sql/engine/ExecutionLock.h"
#include "common/PasswordMask.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/SqlPlusCommands.h"
#include "sql/engine/StatementExecutor.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/WorksheetHost.h"
#include "sql/engine/WorksheetRunState.h"
#include "sql/engine/ucMyVariable.h"

#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The words of a piece, as written.
QStringList Words(const QString& piece, int count)
{
    QStringList out;
    int pos = 1;
    for (int i = 0; i < count; ++i) {
        int end = 0;
        out << GetNextWord(piece, pos, end);
        pos = end;
    }
    return out;
}

QString WithoutFirstWord(const QString& piece)
{
    int end = 0;
    GetNextWord(piece, 1, end);
    return TrimAll(QStringView(piece).mid(qMin(end - 1, int(piece.size()))));
}

// Raised inside a run for a failure that ends it at once.
struct RunFailure {
    QString description;
};
} // namespace

ScriptRunner::ScriptRunner(WorksheetHost& host, WorksheetRunState& state, StatementExecutor& executor,
                           VariableList& variables, ExecutionLock& lock)
    : m_host(host), m_state(state), m_executor(executor), m_variables(variables), m_lock(lock)
{
}

bool ScriptRunner::IsIgnoredSqlPlusCommand(const QString& first, const QString& second)
{
    SqlPlusCommands::EnsureLoaded();
    if (first.startsWith(QLatin1String("--")))
        return true;
    // "R" is short for RUN, which is passed over too.
    if (first == QLatin1String("R"))
        return true;
    const QString two = first + QLatin1Char(' ') + second;
    for (int i = 0; i <= gSqlPlusCmdMax && i < kSqlPlusCmdSlots; ++i) {
        const QString& w = gSqlPlusCmdNames[i];
        if (!w.isEmpty() && (w == first || w == two))
            return true;
    }
    return false;
}

QString ScriptRunner::ErrorDialogText(const QString& statement, const QString& error)
{
    return QStringLiteral("SQL> ") + PasswordMask::Mask(statement) + kCrLf + kCrLf + error;
}

void ScriptRunner::ShowScriptStep(const QString& piece, int start, int end, bool echo)
{
    if (echo) {
        const QString first = Words(piece, 1).value(0).toUpper();
        if (first != QLatin1String("PROMPT") && first != QLatin1String("PRO"))
            m_host.AddMessageText(kCrLf + QStringLiteral("SQL> ") + PasswordMask::Mask(piece) + kCrLf);
        ++m_state.ScriptSucceeded;
    }
    m_host.SetEditorSelection(qMax(start, 0), qMax(end - start + 1, 0));
    m_host.RefreshCaretPanel();
    m_host.PumpMessages();
}

void ScriptRunner::PrintBindVariable(const QString& name)
{
    QString value;
    QString align = QStringLiteral("Left");
    const OraDatabasePtr db = m_host.Database();
    if (db) {
        if (const OraParameter* p = db->Parameters().Find(name)) {
            value = p->Value().IsNull() ? QString() : p->Value().ToString();
            if (p->Type() == 2 || p->Type() == 8)
                align = QStringLiteral("Right");
        }
    }
    const int width = int(qMax(value.size(), name.size()));
    m_host.AddMessageText(PadText(name, width, align) + kCrLf + QString(width, QLatin1Char('-')) + kCrLf +
                          PadText(value, width, align) + kCrLf + kCrLf);
}

void ScriptRunner::PrintBindVariables(const QString& name)
{
    if (!name.isEmpty()) {
        PrintBindVariable(name);
        return;
    }
    const OraDatabasePtr db = m_host.Database();
    if (!db)
        return;
    QStringList names;
    for (int i = 0; i < db->Parameters().Count(); ++i)
        names << db->Parameters()[i].Name();
    for (const QString& n : names)
        PrintBindVariable(n);
}

QString ScriptRunner::LoadIncludedScript(const QString& piece, const QString& baseFile, QString& fileText, int depth)
{
    fileText.clear();
    if (depth + 1 > MaxDepth)
        return QStringLiteral("Scripts nest deeper than ") + QString::number(MaxDepth) +
               QStringLiteral(" levels; a script may include itself.");
    const QString folder = baseFile.isEmpty() ? ProgramFolder::Path() : QFileInfo(baseFile).absolutePath();
    const QString up = piece.toUpper();
    int from = 2;
    if (up.startsWith(QLatin1String("@@")))
        from = 3;
    else if (up.startsWith(QLatin1String("START")))
        from = 6;
    else if (up.startsWith(QLatin1String("STA")))
        from = 4;
    int end = 0;
    const QString written = GetNextWord(piece, from, end);
    if (written.isEmpty())
        return QStringLiteral("File Not Found!");
    auto withSuffix = [&](QString n) {
        if (!n.contains(QLatin1Char('.')))
            n += QLatin1Char('.') + m_state.ScriptSuffix;
        return n;
    };
    // The file system's own case rules first: the name as written, then upper-cased.
    QString path;
    for (const QString& candidate : {withSuffix(written), withSuffix(written.toUpper()),
                                     withSuffix(written).toLower()}) {
        // Joined as text: a name that starts with "/" still lies under the folder.
        const QString p = folder + QLatin1Char('/') + candidate;
        if (QFileInfo(p).isFile()) {
            path = p;
            break;
        }
    }
    if (path.isEmpty())
        return QStringLiteral("File Not Found!");
    m_host.OpenFile(path);
    m_host.FileChangeEvent(path);
    int n = 0;
    int pos = end;
    for (int reads = 0; reads < 499 && pos <= piece.size(); ++reads) {
        const QString arg = GetNextWord(piece, pos, end);
        pos = end;
        if (arg.isEmpty())
            continue;
        ++n;
        m_variables.DefineAVar(QStringLiteral("&") + QString::number(n), arg);
    }
    fileText = m_host.EditorText();
    m_host.SetEditorSelection(0, int(fileText.size()));
    return QString();
}

bool ScriptRunner::RunScriptText(const QString& script, const QString& baseFile, int depth)
{
    m_host.MessagesCaretToEnd();
    const QString savedText = m_host.EditorText();
    const QString savedFile = m_host.SaveFilename();
    const int origin = m_host.EditorSelStart() - 1;
    int caretAtEnd = origin;
    bool exitOnError = false, ignoreErrors = false, commitOnError = false, rollbackOnError = false;
    bool stopped = false;
    auto restore = [&] {
        if (m_host.SaveFilename() != savedFile) {
            m_host.SetSaveFilename(savedFile);
            m_host.FileChangeEvent(savedFile);
        }
        if (m_host.EditorText() != savedText)
            m_host.SetEditorText(savedText);
    };

    try {
        const int len = int(script.size());
        int pos = 1;
        while (pos <= len) {
            int end = 0;
            const int start = pos;
            const QString piece = ScriptSplitter::NextScriptPiece(script, pos, end);
            if (end < pos)
                end = pos;
            caretAtEnd = origin + start - 1;
            const int edStart = origin + start, edEnd = origin + end;
            bool failed = false;
            QString error, asRun = piece;
            int errPos = -1;

            if (!piece.isEmpty() && !ScriptSplitter::IsBlankPiece(piece)) {
                const QStringList w = Words(piece, 4);
                const QString first = w.at(0).toUpper();
                const QString w2 = w.at(1).toUpper(), w3 = w.at(2).toUpper();
                if (IsIgnoredSqlPlusCommand(first, w2)) {
                    pos = end + 1;
                    continue;
                }
                const bool setSql = first == QLatin1String("SET") &&
                                    (w2 == QLatin1String("ROLE") || w2 == QLatin1String("TRANSACTION") ||
                                     w2 == QLatin1String("CONSTRAINT") || w2 == QLatin1String("CONSTRAINTS"));
                auto step = [&] { ShowScriptStep(piece, edStart, edEnd, true); };
                if (first == QLatin1String("REM") || first == QLatin1String("REMARK") ||
                    first.startsWith(QLatin1String("/*"))) {
                    // a comment
                } else if (first == QLatin1String("QUIT") || first == QLatin1String("EXIT")) {
                    step();
                    try {
                        if (piece.toUpper().contains(QLatin1String("ROLLBACK")))
                            m_executor.RollbackWork();
                        else
                            m_executor.CommitWork();
                    } catch (...) {
                        // the RUN panel shows the server's text
                    }
                    stopped = true;
                    break;
                } else if (first == QLatin1String("PROMPT") || first == QLatin1String("PRO")) {
                    step();
                    m_host.AddMessageText(WithoutFirstWord(piece) + kCrLf);
                } else if (first == QLatin1String("VARIABLE") || first == QLatin1String("VAR")) {
                    step();
                    if (const OraDatabasePtr db = m_host.Database(); db && !w.at(1).isEmpty()) {
                        db->Parameters().Remove(w.at(1));
                        db->Parameters().Add(w.at(1), OraValue(QString()), 3);
                    }
                } else if (first == QLatin1String("DEFINE") || first == QLatin1String("DEF")) {
                    if (TrimAll(w.at(2)) == QLatin1String("=") && !TrimAll(w.at(1)).isEmpty()) {
                        step();
                        m_variables.DefineAVar(QStringLiteral("&") + TrimAll(w.at(1)), TrimAll(w.at(3)));
                    }
                } else if (first == QLatin1String("UNDEFINE") || first == QLatin1String("UNDEF")) {
                    const QString name = TrimAll(w.at(1));
                    if (!name.isEmpty()) {
                        step();
                        m_variables.DelAVar(QStringLiteral("&") + name);
                        m_variables.DelAVar(QStringLiteral("&&") + name);
                    }
                } else if (first == QLatin1String("PRINT") || first == QLatin1String("PRI")) {
                    step();
                    PrintBindVariables(w.at(1));
                } else if (first == QLatin1String("SET") && !setSql) {
                    if (w2 == QLatin1String("SERVEROUT") || w2 == QLatin1String("SERVEROUTPUT")) {
                        if (w3 == QLatin1String("ON")) {
                            step();
                            m_host.SetServerOutput(true, QString());
                        } else if (w3 == QLatin1String("OFF")) {
                            step();
                            m_host.SetServerOutput(false, QString());
                        } else if (w3 == QLatin1String("SIZE")) {
                            step();
                            m_host.SetServerOutput(true, w.at(3).toUpper());
                        }
                    } else if ((w2 == QLatin1String("SUF") || w2 == QLatin1String("SUFFIX")) && !w3.isEmpty()) {
                        step();
                        m_state.ScriptSuffix = w3;
                    }
                } else if (first == QLatin1String("WHENEVER")) {
                    if (w2 == QLatin1String("SQLERROR")) {
                        if (w3 == QLatin1String("EXIT")) {
                            step();
                            ignoreErrors = false;
                            exitOnError = true;
                        } else if (w3 == QLatin1String("CONTINUE")) {
                            step();
                            exitOnError = false;
                        } else if (w3 == QLatin1String("COMMIT")) {
                            step();
                            commitOnError = true;
                            rollbackOnError = false;
                        } else if (w3 == QLatin1String("ROLLBACK")) {
                            step();
                            commitOnError = false;
                            rollbackOnError = true;
                        } else if (w3 == QLatin1String("NONE")) {
                            step();
                            ignoreErrors = true;
                            exitOnError = false;
                        }
                    }
                } else if (piece.startsWith(QLatin1Char('@')) || first.startsWith(QLatin1String("STA"))) {
                    step();
                    const int selStart = m_host.EditorSelStart(), selLength = m_host.EditorSelLength();
                    QString fileText;
                    error = LoadIncludedScript(piece, baseFile, fileText, depth);
                    if (!error.isEmpty()) {
                        m_host.AddMessageText(error + kCrLf);
                        --m_state.ScriptSucceeded;
                        ++m_state.ScriptFailed;
                        failed = true;
                    } else if (RunScriptText(fileText, baseFile, depth + 1)) {
                        stopped = true;
                        break;
                    }
                    m_host.SetEditorText(savedText);
                    m_host.SetEditorSelection(selStart, selLength);
                    caretAtEnd = selStart;
                    if (m_host.SaveFilename() != savedFile) {
                        m_host.SetSaveFilename(savedFile);
                        m_host.FileChangeEvent(savedFile);
                    }
                } else {
                    ShowScriptStep(piece, edStart, edEnd, false);
                    QString isSub;
                    bool lib = false;
                    error = m_executor.SQLExecuteStmtList(piece, true, errPos, true, isSub, false, lib);
                    if (!isSub.isEmpty())
                        asRun = isSub;
                    if (error.isEmpty()) {
                        ++m_state.ScriptSucceeded;
                    } else {
                        ++m_state.ScriptFailed;
                        failed = true;
                    }
                }
            }

            if (failed) {
                try {
                    if (commitOnError)
                        m_executor.CommitWork();
                    else if (rollbackOnError)
                        m_executor.RollbackWork();
                } catch (...) {
                }
                if (!ignoreErrors) {
                    const int caret = 5 + qMax(errPos, 0);
                    int answer = m_host.ShowScriptError(ErrorDialogText(asRun, error), caret, exitOnError);
                    if (exitOnError) // the dialog offers Terminate alone
                        answer = -1;
                    if (answer < 0) {
                        stopped = true;
                        break;
                    }
                    if (answer == 0)
                        ignoreErrors = true;
                }
            }
            m_host.MessagesCaretToEnd();
            m_host.PumpMessages();
            pos = end + 1;
        }
    } catch (const RunFailure& f) {
        m_host.ShowScriptFailure(f.description);
        stopped = true;
    } catch (const std::exception& e) {
        m_host.ShowScriptFailure(QString::fromLocal8Bit(e.what()));
        stopped = true;
    }
    // Every way out puts the worksheet's own text and file back.
    restore();
    m_host.SetEditorSelection(qMax(caretAtEnd, 0), 0);
    m_host.RefreshCaretPanel();
    m_host.PumpMessages();
    m_host.MessagesCaretToEnd();
    return stopped;
}

bool ScriptRunner::RunAsScript(QString& summary)
{
    summary.clear();
    m_host.SetBusyPointer(true);
    m_host.PumpMessages();
    m_state.RecordHistory = true;
    const QString script = m_host.EditorSelText();
    if (script.isEmpty()) {
        m_host.SetBusyPointer(false);
        return false;
    }
    m_lock.LockExecute(true);
    m_host.ResetResultGrid();
    m_variables.ClearVariables();
    const OraDatabasePtr db = m_host.Database();
    try {
        RemoveAllParameters(db);
    } catch (...) {
    }
    if (ucMyVariable* panel = m_host.VariablePanel()) {
        panel->ClearVariables();
        panel->oraDatabase = db;
    }
    m_state.ScriptSucceeded = 0;
    m_state.ScriptFailed = 0;
    m_state.ScriptRunning = true;
    const bool changed = m_host.EditorIsChange();
    m_host.DBMSOutputEnable(true);
    m_host.SetEditorReadOnly(true);
    RunScriptText(script, m_host.SaveFilename(), 0);
    m_host.SetEditorReadOnly(false);
    if (m_host.EditorIsChange() != changed) {
        m_host.SetEditorIsChange(true);
        m_host.ChangeEvent();
    }
    m_state.ScriptRunning = false;
    m_lock.LockExecute(false);
    m_host.SetBusyPointer(false);
    summary = QStringLiteral("Execution Completed.") + kCrLf + QStringLiteral("Total Executed SQL: ") +
              QString::number(m_state.ScriptFailed + m_state.ScriptSucceeded) + kCrLf + QStringLiteral("Success: ") +
              QString::number(m_state.ScriptSucceeded) + kCrLf + QStringLiteral("Failed: ") +
              QString::number(m_state.ScriptFailed) + kCrLf;
    return true;
}
