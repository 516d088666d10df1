#include "platform/WaitCursor.h"

#include <QGuiApplication>

WaitCursor::WaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_on)
        QGuiApplication::restoreOverrideCursor();
}
