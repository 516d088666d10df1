#include "sql/worksheet/WorksheetEditorCommands.h"
#include "sql/worksheet/ucWS.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/TextFiles.h"
#include "common/TextTrim.h"
#include "common/MainOptions.h"
#include "common/ProgramState.h"
#include "common/modProperties.h"
#include "common/BindParameters.h"
#include "common/DialogOpeners.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "common/SqlScan.h"
#include "common/Versions.h"
#include "controls/dialogs/frmAddFunc.h"
#include "controls/dialogs/frmInsertControl.h"
#include "controls/dialogs/frmViewError.h"
#include "controls/editor/CodeMax.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/sqltext/SqlFormatter.h"
#include "data/export/frmExportData.h"
#include "objects/DescribeOpener.h"
#include "objects/DescribeTarget.h"
#include "dba/plan/ucPlan.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/engine/ConnectText.h"
#include "sql/engine/ExecutionLog.h"
#include "sql/engine/RecordSetCall.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/SqlTextTransforms.h"
#include "sql/engine/StatementKind.h"
#include "sql/engine/StatementTokens.h"
#include "sql/engine/TextRows.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/results/ResultGridRoutines.h"
#include "sql/results/ucResults.h"
#include "sql/engine/ucMyVariable.h"
#include "common/ScriptIndex.h"
#include "scripts/frmNewScript.h"
#include "data/querybuilder/QueryBuilderPane.h"
#include "common/SqlTuningAdvisor.h"
#include "sql/worksheet/WorksheetMenus.h"
#include "sql/worksheet/frmBrowse.h"
#include "sql/worksheet/StatisticsTab.h"
#include "sql/worksheet/WorksheetStatusText.h"
#include "sql/worksheet/WorksheetToolbar.h"
#include "sql/worksheet/WorksheetWindow.h"
#include "platform/WorkerThread.h"
#include "sql/worksheet/WorksheetStep.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPalette>
#include <QTabBar>
#include <QTimer>

#include <cmath>

namespace {
// Selects the block the last GetStatementAtCaret recorded; its first and last line.
void SelectBlock(rtCM* editor, const StatementBlock& b, int& firstLine, int& lastLine)
{
    editor->SetSelStart(b.gBlockStart);
    editor->SetSelLength(qMax(b.gBlockEnd - b.gBlockStart + 1, 0));
    editor->GetSelStartEnd(firstLine, lastLine);
}

QPoint PointerPlace() { return QCursor::pos(); }

QWidget* MainWindowOwner(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return from ? from->window() : nullptr;
}
} // namespace

void WorksheetEditorCommands::ShowContextMenu(double x, double y, const QString& menuName)
{
    QString key;
    try {
        WorksheetMenus::EditorState state;
        const bool editor = menuName == QLatin1String("editor");
        if (editor) {
            state.whitespace = w.m_editor->DisplayWhitespace();
            state.leftMargin = w.m_editor->DisplayLeftMargin();
            state.lineNumber = w.m_editor->LineNumbering();
            state.braceMatching = w.m_editor->BraceMatching();
            state.normalizeCase = w.m_editor->NormalizeCase();
            state.autoIndentMode = w.m_editor->AutoIndentMode();
            state.razudAriv = IsFileInScriptLibrary(GetWordAt(w.Text(), w.SelStart()).trimmed());
            state.serverMajorVersion = GetRDBMSMajorVersion(w.oraDatabase);
            state.resultRow = w.sqldynaset() && w.m_results->rows() > 1 && w.m_results->cols() > 1;
        }
        const QPoint at(Twips::ToPixelsX(int(std::lround(x))), Twips::ToPixelsY(int(std::lround(y))));
        key = w.Menus().Show(menuName, at, editor ? &state : nullptr);
    } catch (const std::exception&) {
        return;
    }
    if (!key.isEmpty())
        MenuCommand(key);
}

bool WorksheetEditorCommands::RefusedWhileRunning()
{
    if (!w.IsRunning() && !w.IsThreadRunning() && !w.isLocking())
        return false;
    Dialogs::Get().MsgBox(QStringLiteral("Query is running, please wait."), Mb::OKOnly, QString(), &w);
    return true;
}

void WorksheetEditorCommands::MenuCommand(const QString& key)
{
    // These use the session or the result a run is using (the formatter takes the run's
    // lock and would release it): they wait for the run, as the window's buttons do.
    static const QStringList kSessionKeys = {
        QStringLiteral("Execute"), QStringLiteral("desc"),   QStringLiteral("list"),
        QStringLiteral("BrowseRecord"), QStringLiteral("master"), QStringLiteral("ExecutionPlan"),
        QStringLiteral("SqlAdv"),  QStringLiteral("FormatSQL")};
    if (kSessionKeys.contains(key) && RefusedWhileRunning())
        return;
    try {
        MainWindowHost* host = MainWindowHost::Get();
        if (key == QLatin1String("Copy")) {
            // The main window's Edit Copy comes back here through the window.
            if (host)
                host->mnuCopy_Click();
            else
                w.Copy();
        } else if (key == QLatin1String("Cut")) {
            if (host)
                host->mnuCut_Click();
            else
                w.m_editor->Cut();
        } else if (key == QLatin1String("Paste")) {
            w.m_editor->Paste();
        } else if (key == QLatin1String("Undo")) {
            w.m_editor->Undo();
        } else if (key == QLatin1String("Redo")) {
            w.m_editor->Redo();
        } else if (key == QLatin1String("RazudAriv")) {
            w.m_editor->ReplaceLibaryKeyword();
        } else if (key == QLatin1String("AddSQL")) {
            AddSQLToLibrary();
        } else if (key == QLatin1String("InsertControl")) {
            SelectControl();
        } else if (key == QLatin1String("InsertFunction")) {
            SelectFunc();
        } else if (key == QLatin1String("Execute")) {
            w.RunSQL(QString(), true);
        } else if (key == QLatin1String("desc")) {
            DescribeObject(QString());
        } else if (key == QLatin1String("list")) {
            ListRecords();
        } else if (key == QLatin1String("BrowseRecord")) {
            BrowseRecord();
        } else if (key == QLatin1String("master")) {
            RunMasterDetailAtCaret();
        } else if (key == QLatin1String("ExecutionPlan")) {
            w.RunPlan();
        } else if (key == QLatin1String("SqlAdv")) {
            RunSQLAdvisor();
        } else if (key == QLatin1String("SQLToUpper") || key == QLatin1String("SQLToLower")) {
            w.ChangeSQLCase(key == QLatin1String("SQLToLower"));
        } else if (key == QLatin1String("SelToUpper")) {
            w.m_editor->ToUppercaseSel();
        } else if (key == QLatin1String("SelToLower")) {
            w.m_editor->ToLowercaseSel();
        } else if (key == QLatin1String("FormatSQL")) {
            w.FormatCurrentSQL();
        } else if (key == QLatin1String("MergeToLine")) {
            w.MergeSQLToLine();
        } else if (key == QLatin1String("Whitespaces")) {
            w.m_editor->SetDisplayWhitespace(!w.m_editor->DisplayWhitespace());
        } else if (key == QLatin1String("LineNumber")) {
            w.m_editor->SetLineNumbering(!w.m_editor->LineNumbering());
        } else if (key == QLatin1String("LeftMargin")) {
            w.m_editor->SetDisplayLeftMargin(!w.m_editor->DisplayLeftMargin());
        } else if (key == QLatin1String("BraceMatching")) {
            w.m_editor->SetBraceMatching(!w.m_editor->BraceMatching());
        } else if (key == QLatin1String("NormalizeCase")) {
            w.m_editor->SetNormalizeCase(!w.m_editor->NormalizeCase());
        } else if (key == QLatin1String("AutoIndentOff")) {
            w.m_editor->SetAutoIndentMode(0);
        } else if (key == QLatin1String("AutoIndentScope")) {
            w.m_editor->SetAutoIndentMode(1);
        } else if (key == QLatin1String("AutoIndentLine")) {
            w.m_editor->SetAutoIndentMode(2);
        } else if (key == QLatin1String("Properties")) {
            w.m_editor->Properties();
        } else if (key == QLatin1String("SaveProperties")) {
            if (Dialogs::Get().MsgBox(QStringLiteral("Save the current editor setting as default setting?"), Mb::YesNo,
                                      QString(), &w) == Mb::Yes)
                w.m_editor->PropertiesSave();
        } else if (key == QLatin1String("ResetProperties")) {
            if (Dialogs::Get().MsgBox(QStringLiteral("Reset the editor setting?\r\nPlease restart Trelvic after "
                                                     "resetting the editor setting."),
                                      Mb::YesNo, QString(), &w) == Mb::Yes)
                w.m_editor->PropertiesReset();
        } else if (key == QLatin1String("CopyScript")) {
            CopyTextToClipboard(w.m_messages->SelText());
        } else if (key == QLatin1String("ClearMessage")) {
            w.ClearMessages();
        } else if (key == QLatin1String("SaveMessage")) {
            w.SaveOutput();
        } else if (key == QLatin1String("CopyHistory")) {
            w.m_history->Copy();
        } else if (key == QLatin1String("ClearHistory")) {
            w.m_engine->ClearHistory();
        } else if (key == QLatin1String("CopyStat")) {
            w.m_stat->Copy();
        } else if (key == QLatin1String("DeleteStat")) {
            w.ClearStatistic();
        } else if (key == QLatin1String("DeleteStatCol")) {
            w.DeleteStatCol();
        } else if (key == QLatin1String("CopyAllStat")) {
            w.CopyAllStat();
        }
    } catch (...) {
        // a command that fails simply stops
    }
}

bool WorksheetEditorCommands::HandleEditorKey(int keyCode, int shift)
{
    // Only Ctrl alone counts: Ctrl with Shift or Alt is the host's.
    if (shift != 2)
        return false;
    std::function<void()> action;
    switch (keyCode) {
    case 116: // F5
        action = [this] {
            const QString sql = TrimAll(w.GetLibSQL(QString()));
            if (!sql.isEmpty())
                w.RunSQL(sql, true);
        };
        break;
    case 13:
        action = [this] { w.RunSQL(QString(), true); };
        break;
    case 82: // R
        action = [this] {
            w.m_engine->State().RunAsReport = true;
            WorksheetStep::Run([&] { w.RunSQL(QString(), true); });
            w.m_engine->State().RunAsReport = false;
        };
        break;
    case 68: // D
        action = [this] { DescribeObject(QString()); };
        break;
    case 81: // Q
        action = [this] { ListRecords(); };
        break;
    case 84: // T
        action = [this] { w.FormatCurrentSQL(); };
        break;
    case 77: // M
        action = [this] { RunMasterDetailAtCaret(); };
        break;
    default:
        return false;
    }
    // After the key event has finished: the commands run statements and pump events.
    QTimer::singleShot(0, &w, [this, action] {
        if (RefusedWhileRunning())
            return;
        try {
            action();
        } catch (...) {
        }
    });
    return true;
}

QString WorksheetEditorCommands::DescribeObject(const QString& name)
{
    const DialogRequest r = DescribeOpener::Connection(w.Session(), w.oraDatabase, w.servername, w.username, w.password,
                                                       w.ColorIndex, w.isSelectAnyTable);
    return DescribeOpener::DescribeObjectByName(r, w.Text(), w.SelStart(), name, &w);
}

void WorksheetEditorCommands::ListRecords()
{
    const QString word = GetWordAt(w.Text(), w.SelStart()).trimmed();
    if (word.isEmpty())
        return;
    const int start = w.SelStart(), end = w.SelEnd();
    {
        WaitCursor wait;
        w.PumpMessages();
        w.RunSQL(QStringLiteral("SELECT * FROM ") + word, true);
    }
    w.m_editor->SetSelStart(start);
    w.m_editor->SetSelEnd(end);
}

void WorksheetEditorCommands::RunMasterDetailAtCaret()
{
    if (w.SelLength() > 0) {
        w.RunMasterDetail(w.SelText());
        return;
    }
    const QString sql = TrimAll(w.GetLibSQL(QString()));
    if (!sql.isEmpty())
        w.RunMasterDetail(sql);
    else
        Dialogs::Get().MsgBox(QStringLiteral("Please select the statements that you want to run as Master and Detail queries."),
                              Mb::OKOnly, QString(), &w);
}

void WorksheetEditorCommands::AddSQLToLibrary()
{
    const QString text = w.StatementForCommand();
    WorksheetStep::Run([&] { frmNewScript::AddSqlToLibrary(text, &w); });
    // Whatever the user did in the dialog.
    w.ReloadLibraryKeyword();
    emit w.AfterAddScriptLibrary();
}

void WorksheetEditorCommands::SelectControl()
{
    auto* dlg = new frmInsertControl(MainWindowOwner(&w));
    dlg->move(PointerPlace());
    dlg->rText = w.m_editor;
    ColorThemes::SetFormColor(dlg, w.ColorIndex, false);
    dlg->show();
}

void WorksheetEditorCommands::ColorSharedDialog(QWidget* dialog, int colorIndex)
{
    dialog->setPalette(QPalette());
    for (QWidget* c : dialog->findChildren<QWidget*>())
        c->setPalette(QPalette());
    ColorThemes::SetFormColor(dialog, colorIndex, false);
}

void WorksheetEditorCommands::SelectFunc()
{
    frmAddFunc& dlg = frmAddFunc::Instance();
    dlg.move(PointerPlace());
    dlg.pForm = &w;
    ColorSharedDialog(&dlg, w.ColorIndex);
    dlg.show();
    dlg.raise();
}

void WorksheetEditorCommands::RunSQLAdvisor()
{
    if (GetRDBMSMajorVersion(w.oraDatabase) < 10) {
        Dialogs::Get().MsgBox(QStringLiteral("SQL Tuning Advisor only available after Oracle 10g"), Mb::OKOnly,
                              QString(), &w);
        return;
    }
    if (w.Text().isEmpty())
        return;
    const QString statement = w.StatementForCommand();
    WorksheetRunState& st = w.m_engine->State();
    st.RecordHistory = false;
    {
        WaitCursor wait;
        w.PumpMessages();
        GetAdv(SqlTuningAdvisor::PrepareStatement(statement));
    }
    w.SelectTab(QStringLiteral("sqladv"));
    st.RecordHistory = true;
}

void WorksheetEditorCommands::GetAdv(const QString& statement)
{
    w.m_advisor->SetText(QString());
    if (statement.trimmed().isEmpty())
        return;
    SqlTuningAdvisor::OutputSwitch output;
    output.isOn = [this] { return w.IsDBMSOutputOn(); };
    output.set = [this](bool on, const QString& buffer) { w.SetServerOutput(on, buffer); };
    // The task may take minutes: it runs on the worksheet's worker while the window stays
    // live, and the worksheet is locked meanwhile as during a run.
    output.runLong = [this](const std::function<void()>& calls) {
        if (WorkerThread* worker = w.m_engine->Worker())
            worker->Run(calls);
        else
            calls();
    };
    QString text;
    {
        WaitCursor wait;
        w.PumpMessages();
        w.LockExecute(true);
        text = SqlTuningAdvisor::Run(w.oraDatabase, statement, output, [this](const QString& failure) {
            Dialogs::Get().MsgBox(failure, Mb::OKOnly, QString(), &w);
        });
        w.LockExecute(false);
    }
    w.m_advisor->SetText(text);
}

void WorksheetEditorCommands::BrowseRecord()
{
    frmBrowse* b = frmBrowse::Get();
    try {
        b->LoadContol(&w, false, -1);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &w);
        return;
    }
    ColorThemes::SetFormColor(b, w.ColorIndex, false);
    b->show();
    b->raise();
}

void WorksheetEditorCommands::ChangeSQLCase(bool pLower)
{
    int first = 0, last = 0;
    try {
        const int caret = w.SelStart();
        int start = 0;
        w.m_engine->GetStatementAtCaret(w.Text(), caret, start);
        SelectBlock(w.m_editor, w.m_engine->Block(), first, last);
        const QString block = w.m_editor->SelText();
        QString changed = SqlTextTransforms::ChangeCase(block, pLower);
        // The block may end on the CR of a CR LF pair; the editor would write that CR back as
        // a line break of its own. It is unchanged, so it is left out.
        if (changed.endsWith(QLatin1Char('\r'))) {
            changed.chop(1);
            w.m_editor->SetSelLength(int(changed.size()));
        }
        w.m_editor->SetSelText(changed);
        w.m_editor->SetSelStart(caret);
        w.m_editor->SetSelLength(0);
        w.m_editor->ReHighlightRow(first - 1, last + 1);
    } catch (const std::exception& e) {
        WorksheetStep::Run([&] { w.m_editor->ReHighlightRow(first, last); });
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &w);
    }
}

void WorksheetEditorCommands::MergeSQLToLine()
{
    int first = 0, last = 0;
    try {
        int start = 0;
        w.m_engine->GetStatementAtCaret(w.Text(), w.SelStart(), start);
        SelectBlock(w.m_editor, w.m_engine->Block(), first, last);
        w.m_editor->SetSelText(SqlTextTransforms::MergeToLine(w.m_editor->SelText()));
        w.m_editor->SetSelStart(w.m_engine->Block().gBlockStart);
        w.m_editor->SetSelLength(0);
        w.m_editor->ReHighlightRow(first - 1, last + 1);
    } catch (const std::exception& e) {
        WorksheetStep::Run([&] { w.m_editor->ReHighlightRow(first - 1, last + 1); });
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &w);
    }
}

void WorksheetEditorCommands::FormatCurrentSQL()
{
    try {
        int start = 0;
        w.m_engine->GetStatementAtCaret(w.Text(), w.SelStart(), start);
        WaitCursor wait;
        w.PumpMessages();
        w.LockExecute(true);
        int first = 0, last = 0;
        SelectBlock(w.m_editor, w.m_engine->Block(), first, last);
        const QString block = w.m_editor->SelText();
        w.m_editor->SetSelText(FormatSQLText(block, 1, qint32(block.size()), QString()) + QStringLiteral("\r\n"));
        w.m_editor->SetSelStart(w.m_engine->Block().gBlockStart);
        w.m_editor->SetSelLength(0);
        w.m_editor->ReHighlightRow();
        w.LockExecute(false);
    } catch (const std::exception& e) {
        WorksheetStep::Run([&] { w.LockExecute(false); });
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &w);
    }
}

