#include "dba/topsql/frmSQLAdv.h"

#include "common/BindParameters.h"
#include "common/Clipboard.h"
#include "common/ImageLists.h"
#include "common/MainWindowHost.h"
#include "common/SqlAdvisorWindow.h"
#include "common/SqlTuningAdvisor.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "common/RunBreaker.h"
#include "dba/topsql/TopSqlUi.h"
#include "dba/topsql/WorkerJob.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

using namespace TopSqlUi;

frmSQLAdv::frmSQLAdv(QWidget* parent) : QWidget(parent, Qt::Window), m_worker(std::make_unique<WorkerThread>())
{
    // Its work holds only what it reads: the window may go while a run goes on.
    m_worker->EndOnItsOwn();
    setWindowTitle(QStringLiteral("SQL Tuning Advisor"));
    m_toolbar = new KeyedToolbar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto button = [this](const char* key, const char* icon, const char* caption) {
        QToolButton* b = m_toolbar->AddButton(QLatin1String(key), Glyph(icon), QLatin1String(caption));
        b->setText(QLatin1String(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    button("save", "SAVE", "Save");
    button("saveas", "SAVEAS", "Save As ...");
    button("copy", "COPY", "Copy");
    connect(m_toolbar, &KeyedToolbar::ButtonClick, this, &frmSQLAdv::ToolbarClick);
    m_editor = new rtCM(this);
    m_editor->setObjectName(QStringLiteral("txtAdv"));
    connect(m_editor, &rtCM::Change, this, [this] { m_toolbar->Button(QStringLiteral("save"))->setEnabled(true); });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    resize(Twips::ToPixelsX(9435), Twips::ToPixelsY(7575));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmSQLAdv::~frmSQLAdv()
{
    // A run still going is broken off and ends on its own; its report finds no window.
    if (m_running)
        BreakOffRun();
}

frmSQLAdv* frmSQLAdv::Get()
{
    static QPointer<frmSQLAdv> one;
    // Owned by the main window, as the SQL details window is.
    if (!one) {
        MainWindowHost* host = MainWindowHost::Get();
        one = new frmSQLAdv(host ? host->Frame() : nullptr);
    }
    return one;
}

bool frmSQLAdv::IsRunning() const
{
    return m_running;
}

void frmSQLAdv::WaitForRun()
{
    // Until the report is in the editor, not only until the worker is done.
    WorkerJob::WaitUntilShown(m_worker.get(), [this] { return m_running; });
}

bool frmSQLAdv::SaveEnabled() const
{
    return m_toolbar->Button(QStringLiteral("save"))->isEnabled();
}

bool frmSQLAdv::GetAdv(const QString& pAdd, const QString& pSQL_ID)
{
    const QString statement = pSQL_ID.isEmpty() ? pAdd : pSQL_ID;
    if (m_running) {
        // The one tuning task of the user's is in use: this statement's run follows, taking
        // the place of one asked for before it.
        m_nextAddress = pAdd;
        m_nextSqlId = pSQL_ID;
        m_nextDatabase = oraDatabase;
        m_hasNext = true;
        m_status->setText(QStringLiteral("Next: %1, when the run for %2 ends.").arg(statement, m_runningFor));
        m_status->setToolTip(QStringLiteral("The advisor still runs for %1.").arg(m_runningFor));
        return true;
    }
    return Run(oraDatabase, pAdd, pSQL_ID);
}

bool frmSQLAdv::Run(const OraDatabasePtr& db, const QString& pAdd, const QString& pSQL_ID)
{
    const QString statement = pSQL_ID.isEmpty() ? pAdd : pSQL_ID;
    if (pAdd.isEmpty() && pSQL_ID.isEmpty()) {
        m_editor->SetText(QString());
        return true;
    }
    struct Result {
        QString text, sqlId, failure;
    };
    auto result = std::make_shared<Result>();
    result->sqlId = pSQL_ID;
    m_wait = std::make_unique<WaitCursor>();
    m_editor->SetText(QString());
    m_fileName.clear();
    m_running = true;
    m_runningFor = statement;
    m_status->setText(QStringLiteral("Running the advisor for %1 ...").arg(statement));
    m_status->setToolTip(QString());
    SessionQueue::Request run;
    run.owner = this;
    run.work = [db, result, pAdd] {
        result->text = SqlTuningAdvisor::RunForCached(db, pAdd, result->sqlId, SqlTuningAdvisor::PlainSwitch(db),
                                                      [result](const QString& f) { result->failure = f; });
    };
    run.done = [this, result]() {
        m_wait.reset();
        m_running = false;
        m_runDatabase.reset();
        m_status->clear();
        m_sqlId = result->sqlId;
        m_editor->SetText(result->text);
        m_toolbar->Button(QStringLiteral("save"))->setEnabled(true);
        if (!result->failure.isEmpty())
            Dialogs::Get().MsgBox(result->failure, Mb::OKOnly, QString(), this);
        // On the database it was asked on: the caller lets go of the window's once it has
        // asked.
        const OraDatabasePtr next = std::move(m_nextDatabase);
        m_nextDatabase.reset();
        if (m_hasNext && next) {
            m_hasNext = false;
            Run(next, m_nextAddress, m_nextSqlId);
        }
    };
    m_runDatabase = db;
    m_runToken = m_worker->Queue().Post(std::move(run));
    return true;
}

void frmSQLAdv::BreakOffRun()
{
    const OraDatabasePtr db = m_runDatabase;
    const quint64 token = m_runToken;
    m_runDatabase.reset();
    m_nextDatabase.reset();
    m_hasNext = false;
    m_running = false;
    m_wait.reset();
    m_status->clear();
    m_status->setToolTip(QString());
    // The waiting run is dropped and the running one's result will not be shown.
    m_worker->Queue().Cancel(this);
    RunBreaker::Until(db, m_worker->SharedQueue(), token);
}

void frmSQLAdv::Unload()
{
    // The database is the caller's and other panels run on it: the run's binds were its own,
    // so nothing of the database's is cleared. A run still going is broken off.
    if (m_running)
        BreakOffRun();
    oraDatabase.reset();
}

void frmSQLAdv::closeEvent(QCloseEvent* e)
{
    Unload();
    QWidget::closeEvent(e);
}

void frmSQLAdv::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("save"))
        SaveFile();
    else if (key == QLatin1String("saveas"))
        SaveFileAs(m_fileName);
    else if (key == QLatin1String("copy"))
        CopyReport();
}

bool frmSQLAdv::WriteTo(const QString& file)
{
    QString error;
    if (!m_editor->SaveFile(file, &error)) {
        // A report that could not be written must not look saved.
        Dialogs::Get().MsgBox(error.isEmpty() ? QStringLiteral("The file could not be written: ") + file : error,
                              Mb::OKOnly, QString(), this);
        return false;
    }
    m_toolbar->Button(QStringLiteral("save"))->setEnabled(false);
    return true;
}

void frmSQLAdv::SaveFile()
{
    SqlAdvisorWindow::Save(this, m_fileName, m_sqlId, [this](const QString& file) { return WriteTo(file); });
}

void frmSQLAdv::SaveFileAs(const QString& proposed)
{
    SqlAdvisorWindow::SaveAs(this, proposed, m_fileName, m_sqlId, [this](const QString& file) { return WriteTo(file); });
}

void frmSQLAdv::CopyReport()
{
    CopyTextToClipboard(m_editor->SelLength() > 0 ? m_editor->SelText() : m_editor->Text());
}

void frmSQLAdv::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_toolbar->adjustSize();
    SqlAdvisorWindow::FormResize(*this, *m_toolbar, *m_editor);
    // The run's status beside the buttons.
    const int statusLeft = m_toolbar->width() + 12;
    m_status->setGeometry(statusLeft, 0, qMax(0, width() - statusLeft), m_toolbar->height());
}
