#include "platform/WorkerThread.h"

#include "platform/OutlivingThreads.h"
#include "platform/SessionQueue.h"

#include <QEventLoop>

WorkerThread::WorkerThread(QObject* parent)
    : QObject(parent), m_queue(std::make_shared<SessionQueue>()), m_alive(std::make_shared<bool>(true))
{
    connect(m_queue.get(), &SessionQueue::Ended, this, &WorkerThread::Finished, Qt::QueuedConnection);
}

WorkerThread::~WorkerThread()
{
    *m_alive = false;
    m_queue->Stop();
    if (m_endOnItsOwn && !m_queue->IsIdle()) {
        // Held until the running callable has ended; the queue goes with the last holder.
        OutlivingThreads::Start([queue = std::move(m_queue)] { queue->Drain(); });
        return;
    }
    // What waits is dropped; the running callable finishes first.
    m_queue->Drain();
    m_queue.reset();
}

QString WorkerThread::BusyText()
{
    return QStringLiteral("The statement was not run: its session is closing.");
}

bool WorkerThread::Start(std::function<void()> work)
{
    // Started from work of the worker itself: queued behind that work it would never run
    // before the wait for it, so it runs here, in its place.
    if (m_queue->OnQueueThread()) {
        work();
        return true;
    }
    m_queue->Post(this, std::move(work));
    return true;
}

bool WorkerThread::IsRunning() const { return !m_queue->IsIdle(); }

bool WorkerThread::Wait()
{
    // On the worker itself what it started has run in place already.
    if (m_queue->OnQueueThread())
        return true;
    // Everything started on the worker so far, its own results included.
    const quint64 token = m_queue->LastToken();
    if (!token || m_queue->AllEndedUpTo(token))
        return true;
    const std::shared_ptr<bool> alive = m_alive;
    ++m_waits;
    {
        QEventLoop loop;
        // Queued: the loop is running by the time the end arrives, also for work that ends now.
        const QMetaObject::Connection ended = connect(
            m_queue.get(), &SessionQueue::Ended, &loop,
            [this, token, &loop](quint64 t) {
                Q_UNUSED(t);
                if (m_queue->AllEndedUpTo(token))
                    loop.quit();
            },
            Qt::QueuedConnection);
        const QMetaObject::Connection gone = connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (!m_queue->AllEndedUpTo(token))
            loop.exec();
        if (!*alive)
            return false;
        disconnect(ended);
        disconnect(gone);
    }
    --m_waits;
    emit Released();
    return true;
}

bool WorkerThread::Run(std::function<void()> work)
{
    Start(std::move(work));
    return Wait();
}
