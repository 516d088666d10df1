#include "platform/WorkerThread.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>

WorkerThread::WorkerThread(QObject* parent) : QObject(parent) {}

WorkerThread::~WorkerThread()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // Destroyed from inside its own wait: that wait returns when its loop runs again.
    if (m_loop)
        m_loop->quit();
}

bool WorkerThread::Start(std::function<void()> work)
{
    // While a wait runs, even for work that has just ended, the waiter owns the worker.
    if (IsRunning() || m_waiting)
        return false;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_thread = QThread::create([work = std::move(work)] {
        work();
    });
    connect(m_thread, &QThread::finished, this, &WorkerThread::Finished);
    m_thread->start();
    return true;
}

bool WorkerThread::IsRunning() const { return m_thread && !m_thread->isFinished(); }

bool WorkerThread::Wait()
{
    if (!m_thread)
        return true;
    if (m_waiting)
        return false;
    m_waiting = true;
    if (!m_thread->isFinished()) {
        const QPointer<WorkerThread> alive(this);
        QEventLoop loop;
        m_loop = &loop;
        connect(m_thread, &QThread::finished, &loop, &QEventLoop::quit);
        if (!m_thread->isFinished())
            loop.exec();
        if (!alive)
            return false;
        m_loop = nullptr;
    }
    m_thread->wait();
    m_waiting = false;
    emit Released();
    return true;
}

bool WorkerThread::Run(std::function<void()> work)
{
    if (!Start(std::move(work)))
        return false;
    return Wait();
}
