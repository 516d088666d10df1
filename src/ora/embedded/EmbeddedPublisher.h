#pragma once

#include "ora/embedded/EmbeddedIoCounters.h"
#include "ora/embedded/EmbeddedSessionSampler.h"

#include <QMap>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// The thread that hands this program's sessions to the instance's shared state file: once a
// second, in one transaction and only when something changed, the sessions with their
// current work, figures and waits, the statements' counts and the file reads and writes;
// at once when a session starts or stops waiting for a lock; and, while a session is in a
// call, the samples of the session history with every second. Every 100 ms it looks whether
// another program wrote the file, and ends the sessions of this program that were killed
// there. At the program's end it leaves the instance.
class EmbeddedPublisher {
public:
    static EmbeddedPublisher& Get();
    ~EmbeddedPublisher();

    // Starts the thread (once).
    void Start();
    // Publishes now rather than with the next second.
    void Wake();
    // Stops publishing (true) or starts it again.
    void SetPaused(bool paused);
    // Publishes this program's state now, on the calling thread; false when the state file
    // could not take it (it is kept for the next time).
    bool PublishNow();

private:
    EmbeddedPublisher();
    void Run();
    // force: even when nothing changed.
    bool Publish(bool force);
    void ActOnKills();
    QMap<QString, EmbeddedIoCounters::Counts> InstanceFileCounts() const;

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::thread m_thread;
    bool m_stop = false;
    bool m_woken = false;
    bool m_paused = false;
    // One publishing at a time, from the thread or a caller.
    std::mutex m_publishing;
    quint64 m_instanceVersion = ~0ULL, m_statisticsVersion = ~0ULL;
    QMap<QString, EmbeddedIoCounters::Counts> m_io;
    qint64 m_dataVersion = -2;
    EmbeddedSessionSampler m_sampler;
};
