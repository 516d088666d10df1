#pragma once

#include <QGuiApplication>

// Shows the normal pointer for its lifetime, over any hourglass that a run under way keeps:
// for a window that the user must answer. Does nothing without a GUI application.
class NormalCursor {
public:
    NormalCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool m_on;
};
