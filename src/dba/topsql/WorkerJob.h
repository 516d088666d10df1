#pragma once

#include <functional>

class QObject;
class WorkerThread;

// One job of a window's worker: work runs there, done runs on the window's thread when it
// has ended and no wait holds the worker any more, so that done can start the next job (not
// at all when context is gone by then). False when the worker was busy: the request is
// dropped, never queued.
class WorkerJob {
public:
    static bool Start(WorkerThread& worker, QObject* context, std::function<void()> work, std::function<void()> done);
    // Waits for the worker (if any) and runs the event loop until pending() turns false, so
    // that a job's done part has shown its end, not only its work; a minute at the most.
    static void WaitUntilShown(WorkerThread* worker, const std::function<bool()>& pending);
};
