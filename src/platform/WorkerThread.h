#pragma once

#include <QObject>

#include <functional>

class QEventLoop;
class QThread;

// Runs one callable at a time on a worker thread. The window that started it waits in
// Wait(), which keeps the event loop running, so the window stays live during a long
// database call. The callable must not touch widgets; it leaves its result for the waiter.
class WorkerThread : public QObject {
    Q_OBJECT
public:
    explicit WorkerThread(QObject* parent = nullptr);
    ~WorkerThread() override; // waits for a running callable to end

    // False when one is already running, or a wait for the last one has not returned yet.
    bool Start(std::function<void()> work);
    bool IsRunning() const;
    // A wait holds the worker (also for work that has just ended): Start refuses meanwhile.
    bool IsHeld() const { return m_waiting; }
    // Returns at once when nothing runs; otherwise pumps events until the work ends.
    // Waiting again from inside the event loop it pumps is refused (returns false), and so
    // is a wait whose worker was destroyed meanwhile: the caller must not touch it then.
    bool Wait();

    // Convenience: start and wait.
    bool Run(std::function<void()> work);

signals:
    void Finished();
    // A wait that held the worker has returned to its caller.
    void Released();

private:
    QThread* m_thread = nullptr;
    bool m_waiting = false;
    QEventLoop* m_loop = nullptr;
};
