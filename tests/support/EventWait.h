#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Lets the event loop run for ms, so what was queued is painted before a picture is taken.
inline void Pump(int ms = 80)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop until done holds or ms have passed; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
