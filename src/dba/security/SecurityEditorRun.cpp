#include "dba/security/SecurityEditorRun.h"

#include "common/DebugLog.h"
#include "common/DialogOpeners.h"
#include "common/PasswordMask.h"
#include "controls/editor/rtCM.h"
#include "dba/security/SecurityRun.h"
#include "platform/Dialogs.h"

SecurityEditorRun::SecurityEditorRun(Setup setup) : m_setup(std::move(setup)) {}

SecurityEditorRun::Scope::Scope(SecurityEditorRun& run) : m_run(run)
{
    if (m_run.m_busy++ == 0)
        m_run.m_setup.setBusy(true);
}

SecurityEditorRun::Scope::~Scope()
{
    if (--m_run.m_busy == 0) {
        m_run.m_setup.setBusy(false);
        m_run.m_setup.idle();
    }
}

QString SecurityEditorRun::Shown(const QString& text) const { return m_setup.masked ? PasswordMask::Mask(text) : text; }

void SecurityEditorRun::Say(const QString& text) const { Dialogs::Get().MsgBox(Shown(text), Mb::OKOnly, QString(), m_setup.editor); }

AlterScriptRunner::Result SecurityEditorRun::Apply(WorkerThread& worker, const OraDatabasePtr& db, const QStringList& statements,
                                                   const QString& text)
{
    // what would run shows before the question
    if (!statements.isEmpty())
        m_setup.showPane(QStringLiteral(" Script "), Shown(text));
    if (!DialogOpeners::ConfirmSelected(statements.isEmpty() ? QString() : text, QStringLiteral("No change to apply !"),
                                        QStringLiteral("Apply Changes ?"), m_setup.editor))
        return {};
    rtCM* log = m_setup.showPane(QStringLiteral(" Execution Results "), QString());
    m_stopRequested = false;
    AlterScriptRunner::Policy policy;
    if (m_setup.stoppable)
        policy.stopRequested = [this] { return m_stopRequested; };
    if (m_setup.masked)
        policy.shown = [](const QString& st) { return PasswordMask::Mask(st); };
    AlterScriptRunner::Result r;
    {
        Scope busy(*this);
        r = AlterScriptRunner::Run(
            statements, [&worker, &db](const QString& st) { return SecurityRun::Execute(worker, db, st); },
            [this, log](const QString& t) { log->SetText(Shown(t)); }, AlterScriptRunner::LogMarks(), policy);
    }
    if (r.failedAt >= 0) {
        WriteDebugLog(QStringLiteral("Error: ") + m_setup.who + QStringLiteral(" Apply: ") + Shown(statements.value(r.failedAt))
                      + QStringLiteral(": ") + r.error);
        // a stop breaks the running statement: its failure is the stop's, not the user's news
        if (!m_stopRequested)
            Say(r.error);
    } else if (!r.stopped) {
        Say(QStringLiteral("Command Success"));
    }
    return r;
}
