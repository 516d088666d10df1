#include "platform/WaitCursor.h"

#include <QGuiApplication>

WaitCursor::WaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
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
