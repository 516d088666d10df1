#include "GallerySamples.h"

#include "platform/OleColor.h"

#include <cmath>

namespace {
constexpr int kSamples = 61;
constexpr int kEvents = 40;

const char* const kEventNames[kEvents] = {
    "db file sequential read", "db file scattered read", "log file sync", "log file parallel write",
    "direct path read", "direct path write", "enq: TX - row lock contention", "latch: cache buffers chains",
    "library cache lock", "buffer busy waits", "control file sequential read", "control file parallel write",
    "db file parallel write", "read by other session", "SQL*Net message to client", "SQL*Net more data to client",
    "cursor: pin S wait on X", "row cache lock", "free buffer waits", "write complete waits",
    "log buffer space", "log file switch completion", "enq: HW - contention", "enq: TM - contention",
    "latch free", "latch: shared pool", "os thread startup", "PX Deq: Slave Session Stats",
    "direct path read temp", "direct path write temp", "db file single write", "Disk file operations I/O",
    "resmgr:cpu quantum", "gc cr block 2-way", "gc current block 2-way", "ADR block file read",
    "asynch descriptor resize", "kksfbc child completion", "local write wait", "undo segment extension"};

const char* const kStatNames[] = {"session logical reads", "physical reads", "physical writes", "redo size",
                                  "user commits", "user rollbacks", "execute count", "parse count (total)",
                                  "parse count (hard)", "sorts (memory)", "sorts (disk)", "table scans (long tables)",
                                  "consistent gets", "db block changes", "CPU used by this session"};
} // namespace

GallerySamples::GallerySamples() : m_first(QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0))) { m_taken = kSamples; }

void GallerySamples::Next() { ++m_taken; }

const std::vector<GallerySamples::Series>& GallerySamples::WaitClasses()
{
    static const std::vector<Series> classes = {
        {"User I/O", OleColor::Rgb(0, 0, 255), true},        {"System I/O", OleColor::Rgb(0, 160, 255), true},
        {"Concurrency", OleColor::Rgb(139, 26, 26), true},   {"Commit", OleColor::Rgb(255, 128, 0), true},
        {"Application", OleColor::Rgb(192, 40, 40), true},   {"Configuration", OleColor::Rgb(90, 68, 26), true},
        {"Network", OleColor::Rgb(156, 157, 108), true},     {"Other", OleColor::Rgb(240, 100, 160), true},
        {"Cluster", OleColor::Rgb(200, 200, 200), false},    {"Administrative", OleColor::Rgb(113, 113, 80), true},
        {"Scheduler", OleColor::Rgb(204, 255, 204), true},   {"CPU", OleColor::Rgb(0, 204, 0), true}};
    return classes;
}

const std::vector<GallerySamples::Series>& GallerySamples::Sessions()
{
    static const std::vector<Series> s = {{"Active", OleColor::Rgb(0, 0, 255), true},
                                          {"Inactive", OleColor::Rgb(0, 255, 0), true},
                                          {"Locked", OleColor::Rgb(255, 0, 0), true}};
    return s;
}

const std::vector<GallerySamples::Series>& GallerySamples::HitRatios()
{
    static const std::vector<Series> s = {
        {"Data Buffer Hit", OleColor::Rgb(255, 0, 255), true}, {"Library Hit", OleColor::Rgb(255, 0, 0), true},
        {"Dictionary Hit", OleColor::Rgb(255, 255, 0), true},  {"Latch Hit", OleColor::Rgb(0, 255, 255), true},
        {"Soft Parse", OleColor::Rgb(0, 0, 255), true},        {"Memory Sort", OleColor::Rgb(0, 255, 0), true}};
    return s;
}

double GallerySamples::Wave(int series, int sample, double base, double swing) const
{
    // A smooth made-up curve per series with a little repeatable noise.
    const double t = sample / 6.0 + series * 1.7;
    const quint32 seed = quint32(series * 7919 + sample * 104729);
    const double noise = (QRandomGenerator(seed).bounded(1000) / 1000.0 - 0.5) * swing * 0.4;
    return std::max(0.0, base + swing * std::sin(t) + noise);
}

QVariantList GallerySamples::Times() const
{
    QVariantList out;
    for (int j = 0; j < kSamples; ++j)
        out << m_first.addSecs(qint64(m_taken - kSamples + j) * 10);
    return out;
}

ChartMatrix GallerySamples::WaitTrend() const
{
    const int n = int(WaitClasses().size());
    ChartMatrix m(n + 1, kSamples + 1);
    static const double base[] = {120, 40, 15, 30, 8, 5, 12, 10, 0, 2, 4, 160};
    for (int s = 0; s < n; ++s)
        for (int j = 0; j < kSamples; ++j)
            m.Set(s, j, std::round(Wave(s, m_taken - kSamples + j, base[s], base[s] * 0.6) * 10) / 10);
    return m;
}

ChartMatrix GallerySamples::SessionCounts() const
{
    ChartMatrix m(4, kSamples + 1);
    static const double base[] = {6, 22, 1};
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < kSamples; ++j)
            m.Set(s, j, std::round(Wave(s, m_taken - kSamples + j, base[s], base[s] * 0.5)));
    return m;
}

ChartMatrix GallerySamples::Ratios() const
{
    ChartMatrix m(7, kSamples + 1);
    static const double base[] = {94, 97, 99, 99.5, 88, 99.9};
    static const double swing[] = {4, 2, 0.6, 0.4, 7, 0.1};
    for (int s = 0; s < 6; ++s)
        for (int j = 0; j < kSamples; ++j)
            m.Set(s, j, std::min(100.0, std::round(Wave(s, m_taken - kSamples + j, base[s], swing[s]) * 100) / 100));
    return m;
}

ChartMatrix GallerySamples::WaitPies() const
{
    const int n = int(WaitClasses().size());
    ChartMatrix trend = WaitTrend();
    ChartMatrix m(n + 1, 3);
    for (int s = 0; s < n; ++s) {
        double total = 0;
        for (int j = 0; j < kSamples; ++j)
            total += trend(s, j);
        m.Set(s, 0, std::round(total * 40));
        m.Set(s, 1, trend(s, kSamples - 1));
    }
    return m;
}

ChartMatrix GallerySamples::EventWaits(QVariantList* names) const
{
    ChartMatrix m(kEvents + 1, 2);
    names->clear();
    for (int i = 0; i < kEvents; ++i) {
        *names << QString::fromLatin1(kEventNames[i]);
        m.Set(i, 0, std::round(Wave(i, m_taken, 4000.0 / (i + 1), 800.0 / (i + 1)) * 100) / 100);
    }
    return m;
}

ChartMatrix GallerySamples::Statistics(QVariantList* names) const
{
    const int n = int(sizeof kStatNames / sizeof kStatNames[0]);
    ChartMatrix m(n + 1, 2);
    names->clear();
    for (int i = 0; i < n; ++i) {
        *names << QString::fromLatin1(kStatNames[i]);
        m.Set(i, 0, std::round(Wave(i, m_taken, 100000.0 / (i + 1), 5000.0 / (i + 1))));
    }
    return m;
}
