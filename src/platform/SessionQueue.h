#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <thread>
#include <utility>

// The statements of one session, one after the other on one thread of its own. A request
// made while another runs waits its turn; none is refused. A request of a kind where only
// the latest matters (a pick in a list, a refresh tick, a search typed again) replaces the
// waiting one of its owner and kind, and a result that comes back for a request superseded
// meanwhile is dropped. The work never touches widgets: its done part runs on the thread of
// the queue's creator once the work has ended, and not at all when its owner is gone.
class SessionQueue : public QObject {
    Q_OBJECT
public:
    explicit SessionQueue(QObject* parent = nullptr);
    ~SessionQueue() override; // drops the waiting work, waits for the running one

    struct Request {
        QObject* owner = nullptr;
        // 0: every request runs. Any other: only the latest of its owner and kind matters.
        int kind = 0;
        std::function<void()> work;
        std::function<void()> done;
        // Breaks the running work (the driver's cancel); called from the owner's thread.
        std::function<void()> interrupt;
    };
    // A token that names the request; never 0.
    quint64 Post(Request request);
    quint64 Post(QObject* owner, std::function<void()> work, std::function<void()> done = {}, int kind = 0);

    // Drops the owner's waiting work and breaks its running work; none of their done parts runs.
    void Cancel(QObject* owner);
    // Work of the owner (of the kind, or of any kind with -1) waits or runs.
    bool IsPending(const QObject* owner, int kind = -1) const;
    bool IsIdle() const;
    // The request's work has ended, or was dropped.
    bool IsEnded(quint64 token) const;
    // The token of the request posted last (0 before the first).
    quint64 LastToken() const;
    // Every request up to that token has ended or was dropped.
    bool AllEndedUpTo(quint64 token) const;
    // Blocks without an event loop until the work posted so far has ended.
    void Drain();
    // Takes no more work: what waits is dropped (none of its done parts runs) and the running
    // work ends on its own; a request posted afterwards is dropped at once.
    void Stop();
    // The caller runs on the queue's own thread, inside a request's work.
    bool OnQueueThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // The thread the work runs on, for a break aimed at its statement alone.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

signals:
    // From the queue's thread, once per request whose work has ended or was dropped.
    void Ended(quint64 token);

private:
    struct Job {
        quint64 token = 0;
        QPointer<QObject> owner;
        const QObject* ownerKey = nullptr;
        int kind = 0;
        std::function<void()> work;
        std::function<void()> done;
        std::function<void()> interrupt;
    };
    void Loop();
    void Deliver(Job job, bool dropped);
    void Close(quint64 token);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_waiting;
    Job m_running;
    bool m_hasRunning = false;
    bool m_runningCancelled = false;
    bool m_stop = false;
    quint64 m_nextToken = 1;
    std::set<quint64> m_open; // posted and not ended yet
    // The latest token per owner and kind; shared with the results on their way, which may
    // arrive after the queue has gone.
    struct Latest {
        std::mutex mutex;
        std::map<std::pair<const QObject*, int>, quint64> tokens;
    };
    std::shared_ptr<Latest> m_latest = std::make_shared<Latest>();
    std::thread m_thread;
};
