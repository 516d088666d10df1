#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>
#include <memory>

class WorkerThread;

// The one worker of a companion window: each connect and statement runs on it while the
// window's event loop goes on, under the hourglass. While it is busy the window's handlers
// ignore clicks and commands, so nothing re-enters the call that waits.
class CompanionWorker {
public:
    CompanionWorker();
    ~CompanionWorker(); // waits for a running call to end

    bool Busy() const { return m_busy; }
    // Runs work on the worker and waits for it; what work throws is thrown here. A call
    // made while another waits is refused with the program's error.
    void Run(const std::function<void()>& work);

    struct Opened {
        OraSessionPtr session;
        OraDatabasePtr database;
    };
    // A new session on the server text resolved as the logon resolves it (tnsnames.ora
    // alias, descriptor or host:port/service); user and password travel apart, so any
    // password logs on. Raises the program's error with the failure's text.
    Opened Open(const QString& server, const QString& user, const QString& password);

private:
    std::unique_ptr<WorkerThread> m_thread;
    bool m_busy = false;
};
