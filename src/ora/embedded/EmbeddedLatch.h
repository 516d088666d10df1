#pragma once

#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

// A mutex of the demo instance that counts how it is taken, as the server counts its
// latches: each lock is a get, a get that finds it held a miss, a miss that gets it while
// spinning a spin get, the others a sleep with the time waited; try_lock is an immediate
// get. Counting is a few relaxed atomic steps; the figures reach the instance's totals
// through EmbeddedInstanceCounters. Latches live as long as the program (statics).
class EmbeddedLatch {
public:
    explicit EmbeddedLatch(const char* name);
    EmbeddedLatch(const EmbeddedLatch&) = delete;
    EmbeddedLatch& operator=(const EmbeddedLatch&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // The order of a latch's figures in EmbeddedInstanceCounters' area "latch".
    enum Figure { Gets, Misses, Sleeps, SpinGets, ImmediateGets, ImmediateMisses, WaitsHoldingLatch, WaitMicros, Figures };
    struct Counts {
        QString name;
        qint64 figures[Figures] = {};
    };
    // What every latch of this process counted since the last call (latches of one name summed).
    static QVector<Counts> Take();
    // The latch names of this process, in the order they were made.
    static QStringList Names();

private:
    const char* m_name;
    std::mutex m_mutex;
    std::atomic<qint64> m_counts[Figures] = {};
    qint64 m_taken[Figures] = {}; // what Take handed on already, under the registry's lock
};
