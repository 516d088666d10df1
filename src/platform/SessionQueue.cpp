#include "platform/SessionQueue.h"

#include <QCoreApplication>

SessionQueue::SessionQueue(QObject* parent) : QObject(parent)
{
    m_thread = std::thread([this] { Loop(); });
}

SessionQueue::~SessionQueue()
{
    Stop();
    m_thread.join();
}

void SessionQueue::Stop()
{
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        dropped.swap(m_waiting);
        for (const Job& j : dropped)
            m_open.erase(j.token);
    }
    m_wake.notify_all();
    m_idle.notify_all();
}

quint64 SessionQueue::Post(QObject* owner, std::function<void()> work, std::function<void()> done, int kind)
{
    Request r;
    r.owner = owner;
    r.kind = kind;
    r.work = std::move(work);
    r.done = std::move(done);
    return Post(std::move(r));
}

quint64 SessionQueue::Post(Request request)
{
    Job job;
    job.owner = request.owner;
    job.ownerKey = request.owner;
    job.kind = request.kind;
    job.work = std::move(request.work);
    job.done = std::move(request.done);
    job.interrupt = std::move(request.interrupt);
    quint64 token = 0;
    quint64 replaced = 0;
    Job superseded; // ends outside the lock, as the work of a request that ran does
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        token = job.token = m_nextToken++;
        if (m_stop)
            return token;
        m_open.insert(token);
        if (job.kind != 0) {
            {
                const std::lock_guard<std::mutex> latest(m_latest->mutex);
                m_latest->tokens[{job.ownerKey, job.kind}] = token;
            }
            for (Job& w : m_waiting)
                if (w.ownerKey == job.ownerKey && w.kind == job.kind) {
                    // In the superseded one's place: it was asked for before what came after it.
                    replaced = w.token;
                    m_open.erase(w.token);
                    superseded = std::move(w);
                    w = std::move(job);
                    break;
                }
        }
        if (!replaced)
            m_waiting.push_back(std::move(job));
    }
    if (replaced)
        emit Ended(replaced);
    m_wake.notify_all();
    return token;
}

void SessionQueue::Cancel(QObject* owner)
{
    std::deque<Job> dropped;
    std::function<void()> interrupt;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if (it->ownerKey == owner) {
                m_open.erase(it->token);
                dropped.push_back(std::move(*it));
                it = m_waiting.erase(it);
            } else {
                ++it;
            }
        }
        if (m_hasRunning && m_running.ownerKey == owner && !m_runningCancelled) {
            m_runningCancelled = true;
            interrupt = m_running.interrupt;
        }
        const std::lock_guard<std::mutex> latest(m_latest->mutex);
        for (auto it = m_latest->tokens.begin(); it != m_latest->tokens.end();)
            it = it->first.first == owner ? m_latest->tokens.erase(it) : std::next(it);
    }
    // Outside the lock: the driver's cancel may take a while, and the work may post.
    if (interrupt)
        interrupt();
    for (const Job& j : dropped)
        emit Ended(j.token);
    m_idle.notify_all();
}

bool SessionQueue::IsPending(const QObject* owner, int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hasRunning && m_running.ownerKey == owner && (kind < 0 || m_running.kind == kind) && !m_runningCancelled)
        return true;
    for (const Job& j : m_waiting)
        if (j.ownerKey == owner && (kind < 0 || j.kind == kind))
            return true;
    return false;
}

bool SessionQueue::IsIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_hasRunning && m_waiting.empty();
}

bool SessionQueue::IsEnded(quint64 token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return token < m_nextToken && m_open.count(token) == 0;
}

quint64 SessionQueue::LastToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nextToken - 1;
}

bool SessionQueue::AllEndedUpTo(quint64 token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open.empty() || *m_open.begin() > token;
}

void SessionQueue::Drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 last = m_nextToken;
    m_idle.wait(lock, [&] { return m_open.empty() || *m_open.begin() >= last; });
}

void SessionQueue::Loop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
            if (m_stop)
                return;
            m_running = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_hasRunning = true;
            m_runningCancelled = false;
            job.token = m_running.token;
            job.work = std::move(m_running.work);
        }
        if (job.work)
            job.work();
        // What the work holds goes before the lock is taken: it may be the last hold on a
        // database, whose end waits for its session's call lock.
        job.work = nullptr;
        bool cancelled = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            cancelled = m_runningCancelled;
            job = std::move(m_running);
            m_running = Job();
            m_hasRunning = false;
            m_open.erase(job.token);
        }
        m_idle.notify_all();
        const quint64 token = job.token;
        Deliver(std::move(job), cancelled);
        emit Ended(token);
    }
}

void SessionQueue::Deliver(Job job, bool dropped)
{
    if (!job.done)
        return;
    // Through the application object, in the thread where the owners live: a window's result
    // comes back also when the worker it ran on has gone meanwhile. Whether the owner is still
    // there and whether a newer request of its kind came meanwhile are asked there, not here.
    QObject* home = QCoreApplication::instance();
    if (!home)
        return;
    if (dropped) {
        // What the done part holds (a wait cursor, the window's pointers) ends on that thread.
        QMetaObject::invokeMethod(home, [done = std::move(job.done)] {}, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        home,
        [latest = m_latest, owner = std::move(job.owner), key = job.ownerKey, kind = job.kind, token = job.token,
         done = std::move(job.done)] {
            if (!owner)
                return;
            if (kind != 0) {
                const std::lock_guard<std::mutex> lock(latest->mutex);
                const auto it = latest->tokens.find({key, kind});
                if (it == latest->tokens.end() || it->second != token)
                    return;
            }
            done();
        },
        Qt::QueuedConnection);
}
