#include "data/querybuilder/InputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputGate::InputGate(QWidget* owner) : m_owner(owner)
{
    if (m_owner && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool InputGate::IsInput(int t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_owner || !IsInput(event->type()) || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    return w == m_owner || m_owner->isAncestorOf(w);
}
