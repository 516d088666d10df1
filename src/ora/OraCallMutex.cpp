#include "ora/OraCallMutex.h"

void OraCallMutex::lock()
{
    if (HeldByThisThread()) {
        ++m_depth;
        return;
    }
    std::unique_lock<std::mutex> state(m_state);
    const unsigned long long mine = m_nextTicket++;
    m_turn.wait(state, [&] { return m_serving == mine; });
    m_holder.store(std::this_thread::get_id());
    m_depth = 1;
}

bool OraCallMutex::try_lock()
{
    if (HeldByThisThread()) {
        ++m_depth;
        return true;
    }
    const std::lock_guard<std::mutex> state(m_state);
    if (m_serving != m_nextTicket)
        return false;
    ++m_nextTicket;
    m_holder.store(std::this_thread::get_id());
    m_depth = 1;
    return true;
}

void OraCallMutex::unlock()
{
    if (--m_depth > 0)
        return;
    {
        const std::lock_guard<std::mutex> state(m_state);
        m_holder.store(std::thread::id());
        ++m_serving;
    }
    // Every waiter wakes and the one whose ticket is served takes it; a session has a few.
    m_turn.notify_all();
}

bool OraCallMutex::WhileHeldBy(std::thread::id thread, const std::function<void()>& what)
{
    const std::lock_guard<std::mutex> state(m_state);
    if (thread == std::thread::id() || m_holder.load() != thread)
        return false;
    what();
    return true;
}

int OraCallMutex::Waiting() const
{
    const std::lock_guard<std::mutex> state(m_state);
    const unsigned long long asked = m_nextTicket - m_serving;
    // The served ticket counts as waiting until its thread has woken and taken the lock.
    const bool held = m_holder.load() != std::thread::id();
    return int(asked) - (held ? 1 : 0);
}
