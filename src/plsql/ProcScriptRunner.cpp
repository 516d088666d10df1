#include "plsql/ProcScriptRunner.h"

#include "plsql/frmProcBuilder.h"

#include "common/FieldText.h"
#include "common/MainWindowHost.h"
#include "common/ProgramState.h"
#include "controls/editor/CodeMax.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/StatusPanels.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/StoredSource.h"
#include "objects/ucObjFm.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/OraSqlStmt.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"
#include "plsql/ProcCompile.h"
#include "plsql/StoredCodeText.h"
#include "plsql/ProfilerSwitch.h"
#include "plsql/ucProfiler.h"
#include "plsql/frmTablePicker.h"
#include "common/PlsqlOutline.h"
#include "controls/dialogs/frmAddFunc.h"
#include "common/ServerOutput.h"
#include "platform/PopupMenu.h"
#include "sql/ServerOutputSwitch.h"
#include "sql/engine/StatementVariables.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/ucMyVariable.h"
#include "sql/frmVariables.h"

#include <QAction>

void ProcScriptRunner::RunScript(frmProcBuilder& w)
{
    if (w.TabCount() == 0)
        return;
    if (!w.ButtonChecked(QStringLiteral("ErrorWin"))) {
        w.ShowMessagePane(true);
        w.ResizeObjects();
    }
    const int n = w.SelectedIndex();
    frmProcBuilder::FileTab* t = w.Tab(n);
    if (!t)
        return;
    if (t->script->Text().trimmed().isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Please enter the PL/SQL script in the Script Text box."), Mb::OKOnly,
                              w.ProgramTitle(), &w);
        w.SelectMessageTab(QStringLiteral("script"));
        t->script->setFocus();
        return;
    }
    if (w.DeferWhileRunning(QStringLiteral("run %1").arg(n), [self = &w, n] {
            if (const int p = self->PositionOf(n)) {
                self->SelectTab(p);
                self->RunScript();
            }
        }))
        return;
    QString text = t->script->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    VariableList::Shared().ClearVariables();
    t->variables->oraDatabase = w.oraDatabase;
    t->variables->oraSession = w.oraSession;
    t->variables->ClearVariables();
    if (!w.BindScriptVariables(text)) {
        w.SetStatusPanel(QStringLiteral("RUN"), QStringLiteral("Execution Cancelled"), QStringLiteral("RED"));
        return;
    }
    if (!w.StartProfiler())
        return;
    QString error;
    {
        WaitCursor wait;
        error = w.GetRecordSet(text, 1);
        w.StopProfiler();
        t = w.Tab(n);
        if (!t)
            return;
        if (!error.isEmpty())
            w.SetStatusPanel(QStringLiteral("RUN"), error, QStringLiteral("RED"));
        else
            w.SetStatusPanel(QStringLiteral("RUN"), ProcCompile::SuccessText(), QStringLiteral("GREEN"));
    }
    if (!gAutoCommit) {
        w.Button(QStringLiteral("commit"))->setEnabled(true);
        w.Button(QStringLiteral("rollback"))->setEnabled(true);
        w.SetUncommitted(true);
    }
    t->variables->RefreshVariables();
    w.RefreshProfilerPane();
    if (w.isDBMSOutputOn) {
        QString out;
        // A read that failed part way appends nothing: the pane stays as it was.
        if (FetchServerOutput(w.oraDatabase, out) && t == w.Tab(n) && !out.isEmpty())
            t->output->AddText(out);
    }
}

bool ProcScriptRunner::BindScriptVariables(frmProcBuilder& w, QString& text)
{
    frmProcBuilder::FileTab* t = w.Tab(w.SelectedIndex());
    bool hasVariables = false;
    const auto ask = [&w](VariableList& list) {
        if (w.VariablesDialog())
            return w.VariablesDialog()(list, &w);
        // the dialog colours itself, its grid included, in the window's theme
        return frmVariables::Instance().ShowFor(list, &w, w.ColorIndex);
    };
    return StatementVariables::BindNamedVariables(VariableList::Shared(), text, false, w.oraDatabase,
                                                  t ? t->variables : nullptr, ask, hasVariables);
}

void ProcScriptRunner::CommitChanges(frmProcBuilder& w)
{
    try {
        if (!w.oraSession)
            throw OraError::Program(QStringLiteral("Not connected."));
        w.oraSession->CommitTrans();
        w.oraSession->BeginTrans();
    } catch (const OraError& e) {
        w.SetStatusPanel(QStringLiteral("RUN"), e.Description(), QStringLiteral("RED"));
        return;
    }
    w.SetStatusPanel(QStringLiteral("RUN"), QStringLiteral("Commit Success"), QStringLiteral("GREEN"));
    w.Button(QStringLiteral("commit"))->setEnabled(false);
    w.Button(QStringLiteral("rollback"))->setEnabled(false);
    w.SetUncommitted(false);
}

void ProcScriptRunner::RollbackChanges(frmProcBuilder& w)
{
    try {
        if (!w.oraSession)
            throw OraError::Program(QStringLiteral("Not connected."));
        w.oraSession->ResetTrans();
        w.oraSession->BeginTrans();
    } catch (const OraError& e) {
        w.SetStatusPanel(QStringLiteral("RUN"), e.Description(), QStringLiteral("RED"));
        return;
    }
    w.Button(QStringLiteral("commit"))->setEnabled(false);
    w.Button(QStringLiteral("rollback"))->setEnabled(false);
    w.SetUncommitted(false);
    w.SetStatusPanel(QStringLiteral("RUN"), QStringLiteral("Rollback Success"), QStringLiteral("GREEN"));
}

void ProcScriptRunner::SetOutput(frmProcBuilder& w, bool pFlag, const QString& pBuffer)
{
    if (!w.m_output)
        w.m_output = std::make_unique<ServerOutputSwitch>();
    w.m_output->isDBMSOutputOn = w.isDBMSOutputOn;
    // The button and the flag follow what the server took, not the request.
    const QString why = w.m_output->SetOutput(w.oraDatabase, pFlag, pBuffer);
    w.isDBMSOutputOn = w.m_output->isDBMSOutputOn;
    if (QAction* a = w.Button(QStringLiteral("dbmsoutput"))) {
        a->setCheckable(true);
        a->setChecked(w.isDBMSOutputOn);
    }
    w.SetMessageTabImage(QStringLiteral("message"), w.isDBMSOutputOn ? QStringLiteral("DBMS_ENABLE") : QStringLiteral("DBMS_DISABLE"));
    if (!why.isEmpty())
        Dialogs::Get().MsgBox(why, Mb::OKOnly, w.ProgramTitle(), &w);
}

void ProcScriptRunner::AskOutputBufferSize(frmProcBuilder& w)
{
    bool ok = false;
    const QString answer = Dialogs::Get().InputBox(QStringLiteral("Enter the DBMS_OUTPUT Buffer SIze:"),
                                                   QStringLiteral("DBMS_OUTPUT"), QString(), &ok, &w);
    if (!ok || answer.trimmed().isEmpty())
        return;
    if (!ServerOutputSwitch::ValidBufferSize(answer)) {
        Dialogs::Get().MsgBox(ServerOutputSwitch::InvalidSizeText(), Mb::OKOnly, w.ProgramTitle(), &w);
        return;
    }
    w.SetOutput(true, answer.trimmed());
}

QString ProcScriptRunner::QueryText(frmProcBuilder& w, const QString& sql, QString& error)
{
    error = w.GetRecordSet(sql, 0);
    if (!error.isEmpty())
        return {};
    if (!w.m_sqldynaset || w.m_sqldynaset->IsEOF()) {
        error = QStringLiteral("ORA-01403: no data found");
        return {};
    }
    return GetFieldText(w.m_sqldynaset, 0);
}

bool ProcScriptRunner::StartProfiler(frmProcBuilder& w)
{
    QString message;
    const bool ok = ProfilerSwitch::Start(w.ButtonChecked(QStringLiteral("profiler")),
                                          [&w](const QString& sql, QString& error) { return w.QueryText(sql, error); }, message);
    if (!message.isEmpty())
        Dialogs::Get().MsgBox(message, Mb::OKOnly, w.ProgramTitle(), &w);
    return ok;
}

bool ProcScriptRunner::StopProfiler(frmProcBuilder& w)
{
    QString message;
    const bool ok = ProfilerSwitch::Stop(w.ButtonChecked(QStringLiteral("profiler")),
                                         [&w](const QString& sql, QString& error) { return w.QueryText(sql, error); }, message);
    if (!message.isEmpty())
        Dialogs::Get().MsgBox(message, Mb::OKOnly, w.ProgramTitle(), &w);
    return ok;
}

void ProcScriptRunner::RefreshProfilerPane(frmProcBuilder& w)
{
    if (!w.ButtonChecked(QStringLiteral("profiler")))
        return;
    frmProcBuilder::FileTab* t = w.Tab(w.SelectedIndex());
    if (!t)
        return;
    WaitCursor wait;
    t->profiler->oraDatabase = w.oraDatabase;
    t->profiler->oraSession = w.oraSession;
    t->profiler->Refresh();
}
