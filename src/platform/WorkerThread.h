#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QEventLoop;
class SessionQueue;

// A window's worker: the callables started on it run one after the other, in the order they
// were started, on a thread of their own. A start made while another callable runs is queued
// behind it, never refused. The window that started one waits in Wait(), which keeps the event
// loop running, so the window stays live during a long database call. The callable must not
// touch widgets; it leaves its result for the waiter.
class WorkerThread : public QObject {
    Q_OBJECT
public:
    explicit WorkerThread(QObject* parent = nullptr);
    // Drops callables still waiting and waits for a running one, unless EndOnItsOwn() was
    // asked for.
    ~WorkerThread() override;

    // The running callable is not waited for at destruction: it ends on its own thread (once a
    // break sent to its statement lands), which is waited for at the program's end. Only for
    // work that touches nothing of the window that goes.
    void EndOnItsOwn() { m_endOnItsOwn = true; }

    // Queues work behind what was started before; true.
    bool Start(std::function<void()> work);
    // Something started on the worker has not ended yet.
    bool IsRunning() const;
    // A wait is under way (a wait inside another one's event loop included).
    bool IsHeld() const { return m_waits > 0; }
    // Returns at once when everything started on the worker has ended; otherwise pumps events
    // until what was started before the call has. A wait from inside the event loop of another
    // waits for its own work. False when the worker was destroyed meanwhile: the caller must
    // not touch it then.
    bool Wait();

    // Convenience: start and wait.
    bool Run(std::function<void()> work);

    // The queue behind the worker, for work whose result comes back by itself.
    SessionQueue& Queue() const { return *m_queue; }
    // The same, for what may have to reach it after the worker has gone.
    std::shared_ptr<SessionQueue> SharedQueue() const { return m_queue; }

    // The text for a request that found its session's worker gone or closing.
    static QString BusyText();

signals:
    // A callable has ended.
    void Finished();
    // A wait has returned to its caller.
    void Released();

private:
    std::shared_ptr<SessionQueue> m_queue;
    int m_waits = 0;
    bool m_endOnItsOwn = false;
    std::shared_ptr<bool> m_alive;
};
