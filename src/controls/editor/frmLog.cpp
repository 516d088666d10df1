#include "controls/editor/frmLog.h"

#include "controls/editor/rtCM.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

#include <QPointer>

namespace {
QPointer<frmLog>& Instance()
{
    static QPointer<frmLog> p;
    return p;
}
} // namespace

frmLog* frmLog::Get()
{
    if (!Instance())
        Instance() = new frmLog;
    return Instance();
}

frmLog::frmLog() : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Trelvic Execution Log"));
    setSizeGripEnabled(true);
    rtCM1 = new rtCM(this);
    rtCM1->setObjectName(QStringLiteral("rtCM1"));
    rtCM1->SetDisplayLeftMargin(false);
    rtCM1->SetColorSyntax(false);
    resize(Twips::ToPixelsX(9540), Twips::ToPixelsY(8280));
}

QString frmLog::LogPath() { return ProgramFolder::File(QStringLiteral("Trelvic_debug.log")); }

void frmLog::ShowLog(QWidget* owner)
{
    rtCM1->SetText(QString());
    rtCM1->OpenFile(LogPath());
    rtCM1->isChange = false;
    if (owner && parentWidget() != owner) {
        setParent(owner, windowFlags());
    }
    if (owner && !isVisible())
        move(owner->geometry().center() - rect().center());
    show();
    raise();
}

void frmLog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    rtCM1->setGeometry(0, 0, width(), height());
}
