#pragma once
// A user's action while a statement waits on the session's worker: the window's thread runs
// it in the event loop that waits for the statement, as it runs a click meanwhile.
#include "support/ora/ScriptedDriver.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

inline void WhileRunning(ScriptedDriver::Reply& reply, const std::function<void()>& action)
{
    reply.action = [action](QVector<OraBind>&) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [action, done] {
                action();
                *done = true;
            },
            Qt::QueuedConnection);
        for (int i = 0; i < 500 && !*done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
}
