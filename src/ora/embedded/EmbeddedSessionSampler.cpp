#include "ora/embedded/EmbeddedSessionSampler.h"

#include "ora/embedded/EmbeddedStatistics.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

std::mutex g_clockMutex;
std::function<qint64()> g_clock;
std::atomic<bool> g_enabled{true};

const char* kLockEvent = "enq: TX - row lock contention";

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    return st;
}

void BindText(sqlite3_stmt* st, int i, const QString& v)
{
    if (v.isEmpty()) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void Run(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    Check(db, rc);
}

struct Finalizer {
    sqlite3_stmt* st;
    ~Finalizer() { sqlite3_finalize(st); }
};

} // namespace

void EmbeddedSessionSampler::SetClock(std::function<qint64()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

qint64 EmbeddedSessionSampler::NowMs()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentMSecsSinceEpoch();
}

void EmbeddedSessionSampler::SetEnabled(bool on)
{
    g_enabled = on;
}

bool EmbeddedSessionSampler::Enabled()
{
    return g_enabled;
}

const char* EmbeddedSessionSampler::TableName()
{
    return "ash_samples";
}

const char* EmbeddedSessionSampler::Tables()
{
    return "CREATE TABLE IF NOT EXISTS ash_samples(sample_id INTEGER NOT NULL, sample_ms INTEGER NOT NULL,"
           " sid INTEGER NOT NULL, serial INTEGER NOT NULL, username TEXT, sql_id TEXT, event TEXT, state TEXT NOT NULL,"
           " program TEXT, module TEXT, action TEXT, wait_time INTEGER NOT NULL, time_waited INTEGER NOT NULL,"
           " current_table TEXT, current_file INTEGER NOT NULL, PRIMARY KEY(sample_id, sid));"
           "CREATE INDEX IF NOT EXISTS ash_samples_time ON ash_samples(sample_ms);";
}

qint64 EmbeddedSessionSampler::SampleIdAt(qint64 ms, const QDateTime& startup)
{
    if (!startup.isValid())
        return -1;
    return qMax<qint64>(0, (ms - startup.toMSecsSinceEpoch()) / 1000);
}

bool EmbeddedSessionSampler::Due(bool anyInCall, const QDateTime& startup) const
{
    return anyInCall && Enabled() && startup.isValid() && SampleIdAt(NowMs(), startup) != m_state.lastSample;
}

EmbeddedSessionSampler::State EmbeddedSessionSampler::Record(sqlite3* db, const QVector<EmbeddedSharedSessions::Row>& own,
                                                             const QDateTime& startup) const
{
    State next = m_state;
    const qint64 now = NowMs();
    QMap<int, const EmbeddedSharedSessions::Row*> bySid;
    for (const EmbeddedSharedSessions::Row& r : own)
        bySid.insert(r.info.sid, &r);

    // A wait that ended: its last sample gets the wait's whole time. The lock waits the
    // session's figures count tell it exactly; a session that went meanwhile, by the clock.
    {
        Finalizer close{Prepare(db, "UPDATE ash_samples SET time_waited = ?1 WHERE sample_id = ?2 AND sid = ?3 AND serial = ?4")};
        for (auto it = next.waits.begin(); it != next.waits.end();) {
            const EmbeddedSharedSessions::Row* r = bySid.value(it.key());
            const bool still = r && r->info.serial == it->serial && !r->info.killed && !r->info.lockSchema.isEmpty()
                               && r->info.lockSinceMs == it->sinceMs;
            if (still) {
                ++it;
                continue;
            }
            qint64 micros = r && r->info.serial == it->serial ? r->figures.lockMicros - it->lockMicrosBefore : 0;
            if (micros <= 0)
                micros = qMax<qint64>(0, now - it->sinceMs) * 1000;
            sqlite3_bind_int64(close.st, 1, micros);
            sqlite3_bind_int64(close.st, 2, it->lastSample);
            sqlite3_bind_int(close.st, 3, it.key());
            sqlite3_bind_int(close.st, 4, it->serial);
            Run(db, close.st);
            if (r && r->info.serial == it->serial)
                next.lastWait.insert(it.key(), Ended{r->info.sinceMs, micros});
            it = next.waits.erase(it);
        }
    }
    for (auto it = next.lastWait.begin(); it != next.lastWait.end();) {
        if (!bySid.contains(it.key()))
            it = next.lastWait.erase(it);
        else
            ++it;
    }

    Finalizer prune{Prepare(db, "DELETE FROM ash_samples WHERE sample_ms < ?1")};
    sqlite3_bind_int64(prune.st, 1, now - kKeepMs);
    Run(db, prune.st);

    const qint64 id = SampleIdAt(now, startup);
    if (!Enabled() || id < 0 || id == next.lastSample)
        return next;
    next.lastSample = id;
    Finalizer add{Prepare(db, "INSERT OR IGNORE INTO ash_samples(sample_id, sample_ms, sid, serial, username, sql_id, event,"
                              " state, program, module, action, wait_time, time_waited, current_table, current_file)"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, ?13, 0)")};
    for (const EmbeddedSharedSessions::Row& r : own) {
        const EmbeddedInstance::SessionInfo& s = r.info;
        // Only sessions in a call are sampled: one between calls waits idle for its client, and
        // one in a sleep waits idle too.
        if (!s.active || s.killed || s.idleWait)
            continue;
        const bool waiting = !s.lockSchema.isEmpty();
        sqlite3_bind_int64(add.st, 1, id);
        sqlite3_bind_int64(add.st, 2, now);
        sqlite3_bind_int(add.st, 3, s.sid);
        sqlite3_bind_int(add.st, 4, s.serial);
        BindText(add.st, 5, s.user);
        BindText(add.st, 6, s.sqlText.isEmpty() ? QString() : EmbeddedStatistics::SqlIdOf(s.sqlText));
        BindText(add.st, 7, waiting ? QString::fromLatin1(kLockEvent) : QString());
        BindText(add.st, 8, waiting ? QStringLiteral("WAITING") : QStringLiteral("ON CPU"));
        BindText(add.st, 9, s.program);
        BindText(add.st, 10, s.module);
        BindText(add.st, 11, s.action);
        // On CPU, WAIT_TIME is the time of the session's last wait (in this call); waiting, 0.
        const Ended ended = next.lastWait.value(s.sid);
        sqlite3_bind_int64(add.st, 12, !waiting && ended.callSinceMs == s.sinceMs ? ended.micros : 0);
        BindText(add.st, 13, waiting ? s.lockTable : QString());
        Run(db, add.st);
        if (waiting) {
            auto w = next.waits.find(s.sid);
            if (w == next.waits.end() || w->serial != s.serial || w->sinceMs != s.lockSinceMs)
                w = next.waits.insert(s.sid, Wait{s.serial, s.lockSinceMs, r.figures.lockMicros, id});
            else
                w->lastSample = id;
        }
    }
    return next;
}

void EmbeddedSessionSampler::Keep(const State& state)
{
    m_state = state;
}
