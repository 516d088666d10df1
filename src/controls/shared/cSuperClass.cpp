#include "controls/shared/cSuperClass.h"

#include "controls/shared/ControlError.h"
#include "controls/shared/iSuperClass.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
ControlError SubscriptOutOfRange() { return ControlError(9, QStringLiteral("Subscript out of range")); }
} // namespace

cSuperClass::~cSuperClass() { UnSubclass(); }

void cSuperClass::AddMsg(int MsgNum, bool Before)
{
    if (m_table.size() >= MaxMessages)
        throw SubscriptOutOfRange();
    m_table.append({MsgNum, Before});
}

void cSuperClass::Subclass(QObject* hWndSub, iSuperClass* Owner, bool AllMsgs)
{
    if (m_table.size() > MaxMessages)
        throw SubscriptOutOfRange();
    m_allMsgs = AllMsgs;
    m_window = hWndSub;
    m_owner = Owner;
    if (hWndSub)
        hWndSub->installEventFilter(this);
    m_subclassed = true;
}

void cSuperClass::UnSubclass()
{
    if (!m_subclassed)
        return;
    m_subclassed = false;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    m_owner = nullptr;
    m_table.clear();
}

int cSuperClass::CallPrevious(QObject* watched, QEvent* event)
{
    // Through the filters installed before this one (a scroll area's viewport relies on
    // its own), then the window's handler; this filter lets the event pass meanwhile.
    QEvent* outer = m_passing;
    m_passing = event;
    const bool handled = QCoreApplication::sendEvent(watched, event);
    m_passing = outer;
    return (handled && event->isAccepted()) ? 1 : 0;
}

bool cSuperClass::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_subclassed || watched != m_window.data() || !m_owner || event == m_passing)
        return false;
    const int msg = int(event->type());
    if (m_allMsgs) {
        int lReturn = CallPrevious(watched, event);
        if (m_subclassed && m_owner)
            m_owner->After(lReturn, watched, msg, event);
        event->setAccepted(lReturn != 0);
        return true;
    }
    for (const Entry& e : std::as_const(m_table)) {
        if (e.msg != msg)
            continue;
        if (e.before) {
            int lHandled = 0, lReturn = 0;
            m_owner->Before(lHandled, lReturn, watched, msg, event);
            if (lHandled == 0)
                return false; // the window's own handling runs and answers
            event->setAccepted(lReturn != 0);
            return true;
        }
        int lReturn = CallPrevious(watched, event);
        if (m_subclassed && m_owner)
            m_owner->After(lReturn, watched, msg, event);
        event->setAccepted(lReturn != 0);
        return true;
    }
    return false;
}
