#include "schema/frmAddConstraint.h"

#include "common/DialogOpeners.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"
#include "schema/ucAddConstraint.h"

#include <QGuiApplication>
#include <QScreen>

frmAddConstraint::frmAddConstraint(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAddConstraint"));
    setWindowTitle(QStringLiteral("Add Constraint"));
    setAttribute(Qt::WA_DeleteOnClose);
    ucAddConstraint1 = new ucAddConstraint(this);
    // the design size, or what the fields' captions need in the desktop's font
    const QSize need = ucAddConstraint1->sizeHint();
    const int width = qMax(Twips::ToPixelsX(6405), need.width());
    const int height = qMax(Twips::ToPixelsY(6720), need.height());
    ucAddConstraint1->setGeometry(Twips::ToPixelsX(90), Twips::ToPixelsY(90), width, height);
    setFixedSize(width + Twips::ToPixelsX(225), height + Twips::ToPixelsY(210));
}

frmAddConstraint::~frmAddConstraint() = default;

void frmAddConstraint::InitControl(const OraDatabasePtr& database, const QString& schema, const QString& table,
                                   const QString& servername, const QString& username)
{
    setWindowTitle(username + u'@' + servername + QStringLiteral(" - Add Constraint"));
    // the Describe windows it opens work on the same connection
    ucAddConstraint1->oraSession = database ? database->Session() : OraSessionPtr();
    ucAddConstraint1->username = username;
    ucAddConstraint1->servername = servername;
    ucAddConstraint1->InitControl(database, schema, table);
}

void frmAddConstraint::SetWorker(WorkerThread* worker)
{
    m_worker = worker;
    ucAddConstraint1->sessionWorker = worker;
    // an opener that closes takes its worker along: the panel then runs on its own
    if (worker)
        connect(worker, &QObject::destroyed, this, [this] { ucAddConstraint1->sessionWorker = nullptr; });
}

frmAddConstraint* frmAddConstraint::Open(const DialogRequest& r)
{
    MainWindowHost* host = MainWindowHost::Get();
    auto* w = new frmAddConstraint(host ? host->Frame() : nullptr);
    w->SetWorker(r.sessionWorker);
    w->InitControl(r.database, r.schema, r.extra, r.servername, r.username);
    DisplayRoutines::ApplyActiveFormColor(w);
    if (QScreen* screen = w->parentWidget() ? w->parentWidget()->screen() : QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    w->show();
    w->raise();
    return w;
}

void frmAddConstraint::Register()
{
    DialogOpeners::Register(QStringLiteral("AddConstraint"), [](const DialogRequest& r) { Open(r); });
}
