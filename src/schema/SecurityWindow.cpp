#include "schema/SecurityWindow.h"

#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"

#include <QCloseEvent>
#include <QScreen>

SecurityWindow::SecurityWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

void SecurityWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}

void SecurityWindow::closeEvent(QCloseEvent* e)
{
    if (oraDatabase && oraSession)
        oraDatabase->Parameters().Clear();
    oraSession.reset();
    oraDatabase.reset();
    sqldynaset.reset();
    QWidget::closeEvent(e);
}

void SecurityWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    QRect area;
    if (m_centreOnOwner && parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (const QScreen* screen = this->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}
