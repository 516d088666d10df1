#include "platform/WaitCursor.h"

#include <QGuiApplication>
#include <QThread>

WaitCursor::WaitCursor()
    // The pointer is the user-interface thread's: work on a worker shows none.
    : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
           && QThread::currentThread() == QCoreApplication::instance()->thread())
{
    if (m_on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    // A pending job's hourglass can be let go after the application has ended.
    if (m_on && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}
