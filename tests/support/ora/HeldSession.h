#pragma once

#include "ora/OraCallMutex.h"
#include "ora/OraSession.h"

#include <QThread>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

// Another thread holds the session's call lock, as a slow statement does, from construction
// until Release (at the latest ten seconds, or when the holder goes out of scope).
class HeldSession {
public:
    explicit HeldSession(const OraSessionPtr& session)
    {
        std::promise<void> held;
        std::future<void> started = held.get_future();
        m_thread = std::thread([this, session, &held] {
            std::lock_guard<OraCallMutex> lock(session->CallMutex());
            m_holding = true;
            held.set_value();
            for (int i = 0; i < 10000 && !m_release; ++i)
                QThread::msleep(1);
            m_holding = false;
        });
        started.wait();
    }
    ~HeldSession()
    {
        Release();
        m_thread.join();
    }
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;

    void Release() { m_release = true; }
    // Still held: neither released nor run out of time.
    bool Holding() const { return m_holding; }

private:
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_holding{false};
    std::thread m_thread;
};
