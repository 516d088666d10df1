#pragma once

#include "support/ora/ScriptedDriver.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A statement the scripted driver holds on the worker: once it has started, whileHeld runs
// once on the GUI thread (the window live meanwhile), and then the statement ends.
class HeldStatement {
public:
    HeldStatement(ScriptedDriver& driver, const QString& sql, std::function<void()> whileHeld) : m_whileHeld(std::move(whileHeld))
    {
        driver.OnExecute(sql).action = [this](QVector<OraBind>&) {
            m_started = true;
            while (!m_release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_started || m_release)
                return;
            m_whileHeld();
            m_release = true;
        });
        m_timer.start(5);
    }
    ~HeldStatement() { m_release = true; }
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;

private:
    std::function<void()> m_whileHeld;
    std::atomic<bool> m_started{false}, m_release{false};
    QTimer m_timer;
};
