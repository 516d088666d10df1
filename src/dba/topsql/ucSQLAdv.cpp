#include "dba/topsql/ucSQLAdv.h"

#include "common/SqlTuningAdvisor.h"
#include "common/Versions.h"
#include "controls/editor/rtCM.h"
#include "dba/plan/PlanSql.h"
#include "common/RunBreaker.h"
#include "dba/topsql/WorkerJob.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QLabel>
#include <QResizeEvent>

#include <memory>

namespace {

// A run for another statement takes the place of the one still waiting.
constexpr int kAdvisorRun = 1;

} // namespace

ucSQLAdv::ucSQLAdv(QWidget* parent) : QWidget(parent)
{
    m_caption = new QLabel(this);
    m_caption->setContentsMargins(6, 2, 6, 2);
    m_editor = new rtCM(this);
    m_editor->setObjectName(QStringLiteral("txtAdv"));
    m_editor->SetDisplayLeftMargin(false);
}

ucSQLAdv::~ucSQLAdv()
{
    // A run on the tab's own worker is broken off and ends on its own; one on the host's
    // worker is the host's to break.
    const bool own = m_ownWorker && m_worker == m_ownWorker.get();
    Cancel();
    if (own)
        RunBreaker::Until(oraDatabase, m_ownWorker->SharedQueue(), m_ownWorker->Queue().LastToken());
}

WorkerThread& ucSQLAdv::Worker()
{
    if (!m_worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_ownWorker->EndOnItsOwn();
        m_worker = m_ownWorker.get();
    }
    return *m_worker;
}

void ucSQLAdv::ShowsOther(const QString& address)
{
    if (m_reportFor.isEmpty())
        m_caption->setText(QStringLiteral("Choose the SQL Advisor tab again to advise statement %1.").arg(address));
    else
        m_caption->setText(QStringLiteral("The report below is for statement %1. Choose the SQL Advisor tab again to advise statement %2.")
                               .arg(m_reportFor, address));
}

void ucSQLAdv::ShowsOwn()
{
    if (!m_reportCaption.isEmpty())
        m_caption->setText(m_reportCaption);
}

void ucSQLAdv::Cancel()
{
    if (m_worker)
        m_worker->Queue().Cancel(this);
    if (m_running) {
        m_running = false;
        m_caption->clear();
    }
}

bool ucSQLAdv::GetAdv(const QString& pAdd, const QString& pSQL_ID)
{
    if (GetRDBMSMajorVersion(oraDatabase) < 10) {
        m_editor->SetText(QStringLiteral("--- Database Server must be 10g or higher version. ---"));
        m_caption->clear();
        return true;
    }
    if (PlanSql::IsNoStatementAddress(pAdd) || (pAdd.isEmpty() && pSQL_ID.isEmpty())) {
        m_editor->SetText(QString());
        m_reportFor.clear();
        m_caption->setText(QStringLiteral("No statement to advise."));
        return true;
    }
    m_editor->SetText(QString());
    m_caption->setText(QStringLiteral("Running the SQL Tuning Advisor for statement %1 ...").arg(pAdd));
    struct Result {
        QString text, sqlId, failure;
    };
    auto result = std::make_shared<Result>();
    result->sqlId = pSQL_ID;
    const OraDatabasePtr db = oraDatabase;
    const SqlTuningAdvisor::OutputSwitch output = SqlTuningAdvisor::TabSwitch(db);
    auto wait = std::make_shared<WaitCursor>();
    m_running = true;
    const bool started = WorkerJob::Start(
        Worker(), this,
        [db, result, pAdd, output] {
            result->text = SqlTuningAdvisor::RunForCached(db, pAdd, result->sqlId, output,
                                                          [result](const QString& f) { result->failure = f; });
        },
        [this, result, wait, pAdd]() mutable {
            wait.reset();
            m_running = false;
            m_editor->SetText(result->text);
            m_reportFor = pAdd;
            m_reportCaption = result->sqlId.isEmpty()
                                  ? QStringLiteral("SQL Tuning Advisor: statement %1").arg(pAdd)
                                  : QStringLiteral("SQL Tuning Advisor: statement %1 (SQL_ID %2)").arg(pAdd, result->sqlId);
            m_caption->setText(m_reportCaption);
            if (!result->failure.isEmpty())
                Dialogs::Get().MsgBox(result->failure, Mb::OKOnly, QString(), this);
            emit Finished();
        },
        kAdvisorRun);
    return started;
}

QList<QWidget*> ucSQLAdv::GetControls() const
{
    return {m_editor};
}

void ucSQLAdv::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = m_caption->sizeHint().height();
    m_caption->setGeometry(0, 0, width(), h);
    m_editor->setGeometry(0, h, width(), qMax(0, height() - h));
}
