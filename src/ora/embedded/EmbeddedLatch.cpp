#include "ora/embedded/EmbeddedLatch.h"

#include <QMap>
#include <QStringList>

#include <chrono>
#include <thread>

namespace {

// A miss spins this many tries before it sleeps on the mutex.
constexpr int kLatchSpins = 100;

// Latches this thread holds: a sleep while holding one is a wait holding a latch.
thread_local int t_latchesHeld = 0;

struct LatchRegistry {
    std::mutex mutex;
    QVector<EmbeddedLatch*> latches;
};

LatchRegistry& Latches()
{
    static LatchRegistry r;
    return r;
}

} // namespace

EmbeddedLatch::EmbeddedLatch(const char* name) : m_name(name)
{
    LatchRegistry& r = Latches();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.latches.append(this);
}

void EmbeddedLatch::lock()
{
    m_counts[Gets].fetch_add(1, std::memory_order_relaxed);
    if (m_mutex.try_lock()) {
        ++t_latchesHeld;
        return;
    }
    m_counts[Misses].fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < kLatchSpins; ++i) {
        if (m_mutex.try_lock()) {
            m_counts[SpinGets].fetch_add(1, std::memory_order_relaxed);
            ++t_latchesHeld;
            return;
        }
    }
    m_counts[Sleeps].fetch_add(1, std::memory_order_relaxed);
    if (t_latchesHeld > 0)
        m_counts[WaitsHoldingLatch].fetch_add(1, std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    m_mutex.lock();
    m_counts[WaitMicros].fetch_add(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count(),
        std::memory_order_relaxed);
    ++t_latchesHeld;
}

bool EmbeddedLatch::try_lock()
{
    m_counts[ImmediateGets].fetch_add(1, std::memory_order_relaxed);
    if (m_mutex.try_lock()) {
        ++t_latchesHeld;
        return true;
    }
    m_counts[ImmediateMisses].fetch_add(1, std::memory_order_relaxed);
    return false;
}

void EmbeddedLatch::unlock()
{
    --t_latchesHeld;
    m_mutex.unlock();
}

QVector<EmbeddedLatch::Counts> EmbeddedLatch::Take()
{
    LatchRegistry& r = Latches();
    std::lock_guard<std::mutex> lock(r.mutex);
    QMap<QString, Counts> byName;
    for (EmbeddedLatch* l : r.latches) {
        Counts& c = byName[QString::fromLatin1(l->m_name)];
        c.name = QString::fromLatin1(l->m_name);
        for (int i = 0; i < Figures; ++i) {
            const qint64 now = l->m_counts[i].load(std::memory_order_relaxed);
            c.figures[i] += now - l->m_taken[i];
            l->m_taken[i] = now;
        }
    }
    return byName.values().toVector();
}

QStringList EmbeddedLatch::Names()
{
    LatchRegistry& r = Latches();
    std::lock_guard<std::mutex> lock(r.mutex);
    QStringList out;
    for (EmbeddedLatch* l : r.latches)
        if (!out.contains(QLatin1String(l->m_name)))
            out << QString::fromLatin1(l->m_name);
    return out;
}
