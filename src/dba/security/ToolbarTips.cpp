#include "dba/security/ToolbarTips.h"

#include "common/MainWindowHost.h"

#include <QMouseEvent>
#include <QToolBar>

ToolbarTips::ToolbarTips(QToolBar* bar) : QObject(bar), m_bar(bar) {}

void ToolbarTips::Watch(QToolBar* bar)
{
    bar->setMouseTracking(true);
    bar->installEventFilter(new ToolbarTips(bar));
}

bool ToolbarTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == m_bar)
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(m_bar, p.x(), p.y());
        }
    return QObject::eventFilter(watched, event);
}
