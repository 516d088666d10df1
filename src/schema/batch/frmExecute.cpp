#include "schema/batch/frmExecute.h"

#include "common/ColorThemes.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "schema/ModalWindow.h"
#include "schema/ScriptPane.h"
#include "schema/batch/BatchRunner.h"
#include "schema/batch/RunPolicies.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

frmExecute::frmExecute(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmExecute"));
    setWindowTitle(QStringLiteral("Trelvic"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    m_area = new QStackedWidget(this);
    frmDetails = new QWidget(m_area);
    frmDetails->setObjectName(QStringLiteral("frmDetails"));
    auto* dv = new QVBoxLayout(frmDetails);
    lbText = new QLabel(frmDetails);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    lbText->setAlignment(Qt::AlignCenter);
    dv->addWidget(lbText, 1);
    m_area->addWidget(frmDetails);
    frmScript = new ScriptPane(m_area);
    m_area->addWidget(frmScript);
    connect(frmScript, &ScriptPane::CloseClicked, this, [this] {
        if (!IsRunning())
            m_area->setCurrentIndex(0);
    });
    outer->addWidget(m_area, 1);
    auto* buttons = new QHBoxLayout;
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdShowSQL->setObjectName(QStringLiteral("cmdShowSQL"));
    cmdCreate = new QPushButton(QStringLiteral("Execute"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdShowSQL, &QPushButton::clicked, this, [this] { ShowSQL(); });
    connect(cmdCreate, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    m_runner = new BatchRunner(nullptr, this);
    resize(560, 300);
}

frmExecute::~frmExecute() = default;

frmExecute& frmExecute::Instance()
{
    static QPointer<frmExecute> instance;
    if (!instance)
        instance = new frmExecute(MainWindowHost::Get() ? MainWindowHost::Get()->Frame() : nullptr);
    return *instance;
}

void frmExecute::Register()
{
    DialogOpeners::RegisterExecuteDialog([](const DialogOpeners::ExecuteRequest& r) { return Instance().ShowModal(r); });
}

bool frmExecute::IsRunning() const
{
    return m_runner->Running();
}

QString frmExecute::LogText() const
{
    return rTxtScript ? rTxtScript->Text() : QString();
}

void frmExecute::Open(const DialogOpeners::ExecuteRequest& r)
{
    oraDatabase = r.database;
    delete m_runner;
    m_runner = new BatchRunner(r.sessionWorker, this);
    if (rTxtScript)
        rTxtScript->SetText(QString());
    m_area->setCurrentIndex(0);
    lbText->setText(r.question);
    isExecute = false;
    m_closePending = false;
    strExecute = r.statement;
    sUser = r.schema;
    sObject = r.objectName;
    DisplayRoutines::ApplyActiveFormColor(this);
}

bool frmExecute::ShowModal(const DialogOpeners::ExecuteRequest& request)
{
    Open(request);
    ModalWindow::Run(this);
    return isExecute;
}

void frmExecute::ShowText(const QString& caption)
{
    frmScript->setTitle(caption);
    rTxtScript = frmScript->Editor(ColorThemes::GetFormColorIndex(this));
    m_area->setCurrentIndex(1);
}

void frmExecute::ShowSQL()
{
    if (IsRunning())
        return;
    ShowText(QStringLiteral(" Script "));
    rTxtScript->SetText(strExecute);
}

void frmExecute::Execute()
{
    if (IsRunning())
        return;
    isExecute = true;
    if (strExecute.isEmpty())
        return;
    ShowText(QStringLiteral(" Execution Results "));
    rTxtScript->SetText(QString());
    for (QPushButton* b : {cmdShowSQL, cmdCreate})
        b->setEnabled(false);
    const OraDatabasePtr db = oraDatabase;
    // a listing that fails is told once the run has ended; the run goes on meanwhile
    auto listingErrors = std::make_shared<QStringList>();
    auto mutex = std::make_shared<QMutex>();
    const RunPolicies::ErrorRows rows = [db, listingErrors, mutex](const CompileErrorTarget& unit, const QString& type) {
        QVector<QStringList> found;
        QString error;
        if (!BatchRunner::Rows(db, unit.Errors(type), found, error)) {
            QMutexLocker lock(mutex.get());
            *listingErrors << error;
        }
        return found;
    };
    const QString sessionUser = db ? db->Connect() : QString();
    {
        WaitCursor wait;
        m_runner->Run(db, AlterScriptRunner::Pieces(strExecute), RunPolicies::Execute(sessionUser, rows),
                      [this](const QString& part) { rTxtScript->AddText(part); });
    }
    for (QPushButton* b : {cmdShowSQL, cmdCreate})
        b->setEnabled(true);
    for (const QString& e : *listingErrors)
        Dialogs::Get().MsgBox(e, Mb::OKOnly, QString(), this);
    Finish();
}

void frmExecute::Finish()
{
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void frmExecute::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        // the running statement ends the run; the dialog goes once it has
        m_closePending = true;
        m_runner->RequestStop();
        event->ignore();
        return;
    }
    // hidden, not gone: the next opening reuses it
    event->ignore();
    oraDatabase.reset();
    hide();
}

bool frmExecute::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
    }
    return QWidget::event(event);
}
