#include "schema/batch/frmExecute.h"

#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "schema/ModalWindow.h"
#include "schema/batch/BatchRunner.h"
#include "schema/batch/RunPolicies.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMutex>
#include <QPointer>
#include <QVBoxLayout>

frmExecute::frmExecute(QWidget* parent) : BatchDialogFrame(QStringLiteral("frmExecute"), QStringLiteral("Execute"), parent)
{
    setWindowTitle(QStringLiteral("Trelvic"));
    frmDetails = new QWidget;
    frmDetails->setObjectName(QStringLiteral("frmDetails"));
    auto* dv = new QVBoxLayout(frmDetails);
    lbText = new QLabel(frmDetails);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    lbText->setAlignment(Qt::AlignCenter);
    dv->addWidget(lbText);
    // what would run, under the question, before anything is pressed
    txtStatements = new QPlainTextEdit(frmDetails);
    txtStatements->setObjectName(QStringLiteral("txtStatements"));
    txtStatements->setReadOnly(true);
    txtStatements->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtStatements->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    dv->addWidget(txtStatements, 1);
    Build(nullptr, frmDetails);
    resize(600, 360);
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

QString frmExecute::LogText() const
{
    return rTxtScript ? rTxtScript->Text() : QString();
}

void frmExecute::Open(const DialogOpeners::ExecuteRequest& r)
{
    oraDatabase = r.database;
    UseWorker(r.sessionWorker);
    if (rTxtScript)
        rTxtScript->SetText(QString());
    ShowPage();
    lbText->setText(r.question);
    txtStatements->setPlainText(QString(r.statement).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    isExecute = false;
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
    // a server error is only reported, the run going on; anything raised ends it
    if (RunLogged(db, AlterScriptRunner::Pieces(strExecute), RunPolicies::Execute(db ? db->Connect() : QString(), rows),
                  {cmdShowSQL, cmdCreate}, nullptr, 0))
        return;
    for (const QString& e : *listingErrors)
        Dialogs::Get().MsgBox(e, Mb::OKOnly, QString(), this);
}

void frmExecute::closeEvent(QCloseEvent* event)
{
    BatchDialogFrame::closeEvent(event);
    if (!event->isAccepted())
        return;
    // hidden, not gone: the next opening reuses it
    event->ignore();
    oraDatabase.reset();
    hide();
}
