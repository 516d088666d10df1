#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Runs the event loop until done holds or ms have passed; whether it holds. Between events
// the wait sleeps instead of spinning, so that a waiting test leaves the processor to the
// tests beside it; done is looked at after every event and at least every 5 ms, for a state
// that a worker thread changes without one.
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QTimer look;
    look.start(5);
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Lets the event loop run for ms, so what was queued is painted before a picture is taken.
inline void Pump(int ms = 80)
{
    WaitFor([] { return false; }, ms);
}

// Runs act once from the event loop as soon as ready holds: for a step that has to happen
// while a call that runs its own loop (a statement run, a modal dialog) is under way.
inline void WhenReady(QObject* context, const std::function<bool()>& ready, const std::function<void()>& act)
{
    auto* look = new QTimer(context);
    look->setInterval(1);
    QObject::connect(look, &QTimer::timeout, context, [look, ready, act] {
        if (!ready())
            return;
        look->stop();
        look->deleteLater();
        act();
    });
    look->start();
}
