#include "schema/SecurityWindow.h"

#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"

#include <QCloseEvent>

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
