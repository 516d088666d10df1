#include "sql/logview/frmViewLog.h"

#include "sql/logview/ucLog.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<frmViewLog>& Instance()
{
    static QPointer<frmViewLog> one;
    return one;
}
} // namespace

frmViewLog* frmViewLog::Current() { return Instance(); }

frmViewLog* frmViewLog::Get()
{
    if (!Instance()) {
        Instance() = new frmViewLog;
        Instance()->ucLog1->InitControl();
    }
    return Instance();
}

frmViewLog::frmViewLog() : QDialog(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmViewLog"));
    setWindowTitle(QStringLiteral("VOR Urezaderu Execution Logs"));
    setAttribute(Qt::WA_DeleteOnClose);
    ucLog1 = new ucLog(this);
    ucLog1->setObjectName(QStringLiteral("ucLog1"));
    resize(Twips::ToPixelsX(10980), Twips::ToPixelsY(8940));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmViewLog::ShowViewer(QWidget* owner, bool modal)
{
    const bool wasOpen = Current() != nullptr;
    frmViewLog* v = Get();
    Q_UNUSED(owner);
    if (modal && !wasOpen) {
        v->exec();
        return;
    }
    v->show();
    v->raise();
    v->activateWindow();
}

void frmViewLog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ucLog1->setGeometry(0, 0, width(), height());
}
