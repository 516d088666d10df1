#include "ora/embedded/EmbeddedInstanceCounters.h"

#include "ora/embedded/EmbeddedIoCounters.h"
#include "ora/embedded/EmbeddedLatch.h"
#include "ora/embedded/EmbeddedLibraryCounts.h"
#include "ora/embedded/EmbeddedStateFile.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace {

using CountersClock = std::chrono::steady_clock;
constexpr auto kCountersFlushEvery = std::chrono::seconds(2);

struct CounterKey {
    QString area, name;
    int figure;
    bool operator==(const CounterKey& o) const { return figure == o.figure && name == o.name && area == o.area; }
};
size_t qHash(const CounterKey& k, size_t seed = 0) { return qHashMulti(seed, k.area, k.name, k.figure); }

struct CounterState {
    EmbeddedLatch mutex{"cache statistics"};
    QHash<CounterKey, qint64> pending;
    CountersClock::time_point lastFlush = CountersClock::now();
};

CounterState& Counters()
{
    static CounterState s;
    return s;
}

void CheckCounterStep(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct CounterStatement {
    sqlite3_stmt* st = nullptr;
    CounterStatement(sqlite3* db, const char* sql) { CheckCounterStep(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr)); }
    ~CounterStatement() { sqlite3_finalize(st); }
    void Text(int i, const QString& v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    QString Column(int i) const { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); }
};

void PutFigure(QMap<QString, QVector<qint64>>& out, const QString& name, int figure, qint64 value)
{
    QVector<qint64>& v = out[name];
    if (v.size() <= figure)
        v.resize(figure + 1);
    v[figure] += value;
}

} // namespace

EmbeddedInstanceCounters& EmbeddedInstanceCounters::Get()
{
    static EmbeddedInstanceCounters counters;
    return counters;
}

void EmbeddedInstanceCounters::Add(const QString& area, const QString& name, int figure, qint64 n)
{
    CounterState& s = Counters();
    bool due = false;
    {
        std::lock_guard<EmbeddedLatch> lock(s.mutex);
        s.pending[CounterKey{area, name, figure}] += n;
        due = CountersClock::now() - s.lastFlush >= kCountersFlushEvery;
        if (due)
            s.lastFlush = CountersClock::now();
    }
    // Not waited for: a busy state file takes the figures with a later write.
    if (due)
        Flush(0);
}

bool EmbeddedInstanceCounters::Flush(int busyMs)
{
    CounterState& s = Counters();
    QHash<CounterKey, qint64> figures;
    {
        std::lock_guard<EmbeddedLatch> lock(s.mutex);
        s.lastFlush = CountersClock::now();
        figures.swap(s.pending);
    }
    for (const EmbeddedLibraryCounts::Counts& c : EmbeddedLibraryCounts::Take())
        for (int i = 0; i < EmbeddedLibraryCounts::Figures; ++i)
            if (c.figures[i])
                figures[CounterKey{QStringLiteral("library"), c.name, i}] += c.figures[i];
    for (const EmbeddedLatch::Counts& c : EmbeddedLatch::Take())
        for (int i = 0; i < EmbeddedLatch::Figures; ++i)
            if (c.figures[i])
                figures[CounterKey{QStringLiteral("latch"), c.name, i}] += c.figures[i];
    const QMap<QString, EmbeddedIoCounters::Counts> files = EmbeddedIoCounters::TakeNew();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString name = QFileInfo(it.key()).fileName();
        const auto add = [&](const QString& file, int figure, qint64 n) {
            if (n)
                figures[CounterKey{QStringLiteral("undo"), file, figure}] += n;
        };
        if (name.endsWith(QLatin1String("-wal"))) {
            add(name.chopped(4), Undo::Writes, it->writtenBytes);
        } else {
            add(name, Undo::Gets, it->lockGets);
            add(name, Undo::Waits, it->lockBusy);
        }
    }
    if (figures.isEmpty())
        return true;
    const bool written = EmbeddedStateFile::Get().Write(busyMs, [&](sqlite3* db) {
        CheckCounterStep(db, sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS instance_counters(area TEXT NOT NULL, name TEXT NOT NULL,"
                               " figure INTEGER NOT NULL, value INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(area, name, figure))",
                               nullptr, nullptr, nullptr));
        CounterStatement up(db, "INSERT INTO instance_counters(area, name, figure, value) VALUES (?1, ?2, ?3, ?4)"
                         " ON CONFLICT(area, name, figure) DO UPDATE SET value = value + excluded.value");
        for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
            sqlite3_reset(up.st);
            up.Text(1, it.key().area);
            up.Text(2, it.key().name);
            sqlite3_bind_int(up.st, 3, it.key().figure);
            sqlite3_bind_int64(up.st, 4, it.value());
            CheckCounterStep(db, sqlite3_step(up.st));
        }
    });
    if (written)
        return true;
    std::lock_guard<EmbeddedLatch> lock(s.mutex);
    for (auto it = figures.constBegin(); it != figures.constEnd(); ++it)
        s.pending[it.key()] += it.value();
    return false;
}

QMap<QString, QVector<qint64>> EmbeddedInstanceCounters::Totals(const QString& area)
{
    Flush(1000);
    QMap<QString, QVector<qint64>> out;
    // A state file that never took a figure has no table yet: only the pending ones count.
    EmbeddedStateFile::Get().Read([&](sqlite3* db) {
        CounterStatement q(db, "SELECT name, figure, value FROM instance_counters WHERE area = ?1");
        q.Text(1, area);
        while (sqlite3_step(q.st) == SQLITE_ROW)
            PutFigure(out, q.Column(0), sqlite3_column_int(q.st, 1), sqlite3_column_int64(q.st, 2));
    });
    std::lock_guard<EmbeddedLatch> lock(Counters().mutex);
    for (auto it = Counters().pending.constBegin(); it != Counters().pending.constEnd(); ++it)
        if (it.key().area == area)
            PutFigure(out, it.key().name, it.key().figure, it.value());
    return out;
}
