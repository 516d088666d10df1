#pragma once

#include <functional>

class QObject;
class WorkerThread;

// One job of a window's worker: work runs there, done runs on the window's thread when it
// has ended (not at all when context is gone by then). False when the worker was busy: the
// request is dropped, never queued.
class WorkerJob {
public:
    static bool Start(WorkerThread& worker, QObject* context, std::function<void()> work, std::function<void()> done);
};
