#pragma once
// Whether a session is free again: a thread of its own gets the session's call lock within
// the limit while the test's thread runs its events. Past the limit the session's call is
// broken, so that the test ends all the same.
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/EventWait.h"

#include <QElapsedTimer>

#include <chrono>
#include <future>
#include <mutex>

inline bool FreedWithin(const OraDatabasePtr& db, int ms)
{
    auto taken = std::async(std::launch::async, [session = db->Session()] {
        const std::lock_guard<OraCallMutex> lock(session->CallMutex());
    });
    const auto ready = [&taken](int waitMs) {
        return taken.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready;
    };
    const bool freed = WaitFor([&] { return ready(0); }, ms);
    while (!ready(20))
        db->Cancel();
    return freed;
}

// How long deleting the widget took, in milliseconds.
template <class Widget>
qint64 TimedDelete(Widget* w)
{
    QElapsedTimer t;
    t.start();
    delete w;
    return t.elapsed();
}
