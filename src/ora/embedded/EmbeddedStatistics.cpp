#include "ora/embedded/EmbeddedStatistics.h"

#include "ora/embedded/EmbeddedStateFile.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <ctime>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// How long a process's figures may wait before they go to the state file while it works,
// and how many statements the shared SQL area keeps (the least recently run go first).
constexpr auto kFlushEvery = std::chrono::seconds(2);
constexpr int kAreaStatements = 5000;
const char* kLoadForm = "yyyy-MM-dd/HH:mm:ss";

EmbeddedStatistics::Session NoWork()
{
    EmbeddedStatistics::Session s;
    s.logons = 0;
    return s;
}

void Add(EmbeddedStatistics::Session& to, const EmbeddedStatistics::Session& d)
{
    to.logons += d.logons;
    to.executes += d.executes;
    to.parses += d.parses;
    to.commits += d.commits;
    to.rollbacks += d.rollbacks;
    to.cpuMicros += d.cpuMicros;
    to.cacheHits += d.cacheHits;
    to.cacheMisses += d.cacheMisses;
    to.cacheWrites += d.cacheWrites;
    to.idleWaits += d.idleWaits;
    to.idleMicros += d.idleMicros;
    to.idleMaxMicros = qMax(to.idleMaxMicros, d.idleMaxMicros);
    to.lockWaits += d.lockWaits;
    to.lockMicros += d.lockMicros;
}

void Add(EmbeddedStatistics::Statement& to, const EmbeddedStatistics::Statement& d)
{
    if (!to.firstLoad.isValid() || (d.firstLoad.isValid() && d.firstLoad < to.firstLoad))
        to.firstLoad = d.firstLoad;
    to.executions += d.executions;
    to.parseCalls += d.parseCalls;
    to.rows += d.rows;
    to.bufferGets += d.bufferGets;
    to.diskReads += d.diskReads;
    to.sorts += d.sorts;
    to.cpuMicros += d.cpuMicros;
    to.elapsedMicros += d.elapsedMicros;
}

struct State {
    std::mutex mutex;
    QMap<int, EmbeddedStatistics::Session> sessions;
    QMap<int, Clock::time_point> lastCallEnd;
    QMap<const sqlite3_stmt*, QString> cursors;
    // What this process counted and the state file does not hold yet.
    EmbeddedStatistics::Session pending = NoWork();
    QMap<QString, EmbeddedStatistics::Statement> pendingStatements;
    bool dirty = false;
    Clock::time_point lastFlush = Clock::now();
};

State& S()
{
    static State s;
    return s;
}

qint64 ThreadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int DbStatus(sqlite3* db, int op)
{
    int cur = 0, high = 0;
    if (db)
        sqlite3_db_status(db, op, &cur, &high, 0);
    return cur;
}

EmbeddedStatistics::Statement& PendingStatement(State& s, const QString& text)
{
    s.dirty = true;
    auto it = s.pendingStatements.find(text);
    if (it == s.pendingStatements.end()) {
        EmbeddedStatistics::Statement st;
        st.text = text;
        st.hash = EmbeddedStatistics::HashOf(text);
        st.sqlId = EmbeddedStatistics::SqlIdOf(text);
        st.firstLoad = QDateTime::currentDateTime();
        it = s.pendingStatements.insert(text, st);
    }
    return *it;
}

// A step of a state-file write that did not go through ends the write (rolled back).
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct Prepared {
    sqlite3_stmt* st = nullptr;
    Prepared(sqlite3* db, const char* sql) { Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr)); }
    ~Prepared() { sqlite3_finalize(st); }
    void Text(int i, const QString& v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
};

void WriteFigures(sqlite3* db, const EmbeddedStatistics::Session& t,
                  const QMap<QString, EmbeddedStatistics::Statement>& statements)
{
    {
        Prepared up(db,
                      "UPDATE instance_totals SET logons = logons + ?1, executes = executes + ?2, parses = parses + ?3,"
                      " commits = commits + ?4, rollbacks = rollbacks + ?5, cpu_micros = cpu_micros + ?6,"
                      " cache_hits = cache_hits + ?7, cache_misses = cache_misses + ?8, cache_writes = cache_writes + ?9,"
                      " idle_waits = idle_waits + ?10, idle_micros = idle_micros + ?11,"
                      " idle_max_micros = max(idle_max_micros, ?12), lock_waits = lock_waits + ?13,"
                      " lock_micros = lock_micros + ?14 WHERE id = 1");
        const qint64 values[] = {t.logons,     t.executes,    t.parses,      t.commits,    t.rollbacks,
                                 t.cpuMicros,  t.cacheHits,   t.cacheMisses, t.cacheWrites, t.idleWaits,
                                 t.idleMicros, t.idleMaxMicros, t.lockWaits, t.lockMicros};
        for (int i = 0; i < int(std::size(values)); ++i)
            sqlite3_bind_int64(up.st, i + 1, values[i]);
        Check(db, sqlite3_step(up.st));
    }
    if (statements.isEmpty())
        return;
    Prepared up(db,
                  "INSERT INTO sql_area(sql_text, hash_value, sql_id, first_load, executions, parse_calls, rows_processed,"
                  " buffer_gets, disk_reads, sorts, cpu_micros, elapsed_micros, last_active)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) ON CONFLICT(sql_text) DO UPDATE SET"
                  " first_load = min(first_load, excluded.first_load), executions = executions + excluded.executions,"
                  " parse_calls = parse_calls + excluded.parse_calls, rows_processed = rows_processed + excluded.rows_processed,"
                  " buffer_gets = buffer_gets + excluded.buffer_gets, disk_reads = disk_reads + excluded.disk_reads,"
                  " sorts = sorts + excluded.sorts, cpu_micros = cpu_micros + excluded.cpu_micros,"
                  " elapsed_micros = elapsed_micros + excluded.elapsed_micros, last_active = excluded.last_active");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const EmbeddedStatistics::Statement& s : statements) {
        sqlite3_reset(up.st);
        up.Text(1, s.text);
        sqlite3_bind_int64(up.st, 2, s.hash);
        up.Text(3, s.sqlId);
        up.Text(4, s.firstLoad.toString(QLatin1String(kLoadForm)));
        const qint64 values[] = {s.executions, s.parseCalls, s.rows, s.bufferGets, s.diskReads, s.sorts, s.cpuMicros,
                                 s.elapsedMicros, now};
        for (int i = 0; i < int(std::size(values)); ++i)
            sqlite3_bind_int64(up.st, i + 5, values[i]);
        Check(db, sqlite3_step(up.st));
    }
    Prepared prune(db, "DELETE FROM sql_area WHERE last_active < (SELECT last_active FROM sql_area"
                         " ORDER BY last_active DESC LIMIT 1 OFFSET ?1)");
    sqlite3_bind_int(prune.st, 1, kAreaStatements - 1);
    Check(db, sqlite3_step(prune.st));
}

} // namespace

EmbeddedStatistics& EmbeddedStatistics::Get()
{
    static EmbeddedStatistics stats;
    return stats;
}

quint32 EmbeddedStatistics::HashOf(const QString& text)
{
    const QByteArray md5 = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    return (quint32(quint8(md5[12])) << 24) | (quint32(quint8(md5[13])) << 16) | (quint32(quint8(md5[14])) << 8)
           | quint32(quint8(md5[15]));
}

// The server's SQL_ID: the last 64 bits of the text's MD5 in base 32.
QString EmbeddedStatistics::SqlIdOf(const QString& text)
{
    const QByteArray md5 = QCryptographicHash::hash(text.toUtf8() + '\0', QCryptographicHash::Md5);
    quint64 v = 0;
    for (int i = 8; i < 16; ++i)
        v = (v << 8) | quint8(md5[i]);
    static const char* digits = "0123456789abcdfghjkmnpqrstuvwxyz";
    QString id(13, QLatin1Char('0'));
    for (int i = 12; i >= 0; --i) {
        id[i] = QLatin1Char(digits[v & 31]);
        v >>= 5;
    }
    return id;
}

void EmbeddedStatistics::SessionOpened(int sid, sqlite3*)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sessions[sid] = Session();
    s.lastCallEnd[sid] = Clock::now();
    ++s.pending.logons;
    s.dirty = true;
}

void EmbeddedStatistics::SessionClosed(int sid)
{
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.sessions.contains(sid))
            return;
        s.sessions.remove(sid);
        s.lastCallEnd.remove(sid);
    }
    // What the session did is the instance's for every program from now on.
    Flush(2000);
}

EmbeddedStatistics::Call::Call(int sid, sqlite3* db, const QString& sql)
    : m_sid(sid), m_db(db), m_sql(sql), m_cpuStart(ThreadCpuMicros()), m_start(Clock::now()),
      m_hits(DbStatus(db, SQLITE_DBSTATUS_CACHE_HIT)), m_misses(DbStatus(db, SQLITE_DBSTATUS_CACHE_MISS)),
      m_writes(DbStatus(db, SQLITE_DBSTATUS_CACHE_WRITE))
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto last = s.lastCallEnd.find(sid);
    if (last != s.lastCallEnd.end() && s.sessions.contains(sid)) {
        const qint64 idle = std::chrono::duration_cast<std::chrono::microseconds>(m_start - *last).count();
        for (Session* one : {&s.sessions[sid], &s.pending}) {
            ++one->idleWaits;
            one->idleMicros += idle;
            one->idleMaxMicros = qMax(one->idleMaxMicros, idle);
        }
        s.dirty = true;
    }
}

EmbeddedStatistics::Call::~Call()
{
    const auto end = Clock::now();
    const qint64 cpu = ThreadCpuMicros() - m_cpuStart;
    const qint64 elapsed = std::chrono::duration_cast<std::chrono::microseconds>(end - m_start).count();
    const qint64 hits = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_HIT) - m_hits;
    const qint64 misses = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_MISS) - m_misses;
    const qint64 writes = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_WRITE) - m_writes;
    State& s = S();
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastCallEnd[m_sid] = end;
        const bool open = s.sessions.contains(m_sid);
        for (Session* one : {open ? &s.sessions[m_sid] : nullptr, &s.pending}) {
            if (!one)
                continue;
            ++one->executes;
            ++one->parses;
            one->cpuMicros += cpu;
            one->cacheHits += hits;
            one->cacheMisses += misses;
            one->cacheWrites += writes;
        }
        Statement& st = PendingStatement(s, m_sql);
        ++st.executions;
        ++st.parseCalls;
        st.rows += m_rows;
        st.bufferGets += hits;
        st.diskReads += misses;
        st.cpuMicros += cpu;
        st.elapsedMicros += elapsed;
        due = end - s.lastFlush >= kFlushEvery;
    }
    // A busy state file is not waited for here: the figures go with a later write.
    if (due)
        Get().Flush(0);
}

void EmbeddedStatistics::CursorOpened(sqlite3_stmt* st, const QString& sql)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().cursors.insert(st, sql);
}

void EmbeddedStatistics::CursorEnded(sqlite3_stmt* st, qint64 rows)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.cursors.find(st);
    if (it == s.cursors.end())
        return;
    Statement& one = PendingStatement(s, *it);
    one.rows += rows;
    one.sorts += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 0);
    s.cursors.erase(it);
}

void EmbeddedStatistics::Committed(int sid) { CountOne(sid, &Session::commits); }

void EmbeddedStatistics::RolledBack(int sid) { CountOne(sid, &Session::rollbacks); }

void EmbeddedStatistics::CountOne(int sid, qint64 Session::*figure)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sessions.contains(sid)) {
        ++(s.sessions[sid].*figure);
        ++(s.pending.*figure);
        s.dirty = true;
    }
}

void EmbeddedStatistics::LockWaited(int sid, qint64 micros)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sessions.contains(sid)) {
        for (Session* one : {&s.sessions[sid], &s.pending}) {
            ++one->lockWaits;
            one->lockMicros += micros;
        }
        s.dirty = true;
    }
}

int EmbeddedStatistics::BusyWait(void* sid, int count)
{
    constexpr int kWaitMs = 5;
    if (count * kWaitMs >= 10000)
        return 0;
    const auto start = Clock::now();
    sqlite3_sleep(kWaitMs);
    Get().LockWaited(*static_cast<int*>(sid),
                     std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    return 1;
}

QMap<int, EmbeddedStatistics::Session> EmbeddedStatistics::Sessions() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().sessions;
}

bool EmbeddedStatistics::Flush(int busyMs)
{
    State& s = S();
    Session totals = NoWork();
    QMap<QString, Statement> statements;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastFlush = Clock::now();
        if (!s.dirty)
            return true;
        std::swap(totals, s.pending);
        statements.swap(s.pendingStatements);
        s.dirty = false;
    }
    if (EmbeddedStateFile::Get().Write(busyMs, [&](sqlite3* db) { WriteFigures(db, totals, statements); }))
        return true;
    std::lock_guard<std::mutex> lock(s.mutex);
    Add(s.pending, totals);
    for (const Statement& st : statements)
        Add(PendingStatement(s, st.text), st);
    s.dirty = true;
    return false;
}

EmbeddedStatistics::Session EmbeddedStatistics::InstanceTotals()
{
    Flush(1000);
    Session t = NoWork();
    EmbeddedStateFile::Get().Read([&](sqlite3* db) {
        Prepared q(db, "SELECT logons, executes, parses, commits, rollbacks, cpu_micros, cache_hits, cache_misses,"
                         " cache_writes, idle_waits, idle_micros, idle_max_micros, lock_waits, lock_micros"
                         " FROM instance_totals WHERE id = 1");
        if (sqlite3_step(q.st) != SQLITE_ROW)
            return;
        qint64* fields[] = {&t.logons,     &t.executes,   &t.parses,      &t.commits,    &t.rollbacks,
                            &t.cpuMicros,  &t.cacheHits,  &t.cacheMisses, &t.cacheWrites, &t.idleWaits,
                            &t.idleMicros, &t.idleMaxMicros, &t.lockWaits, &t.lockMicros};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = sqlite3_column_int64(q.st, i);
    });
    // Figures the file could not take yet still count.
    std::lock_guard<std::mutex> lock(S().mutex);
    Add(t, S().pending);
    return t;
}

QVector<EmbeddedStatistics::Statement> EmbeddedStatistics::SharedSqlArea()
{
    Flush(1000);
    QMap<QString, Statement> area;
    EmbeddedStateFile::Get().Read([&](sqlite3* db) {
        Prepared q(db, "SELECT sql_text, hash_value, sql_id, first_load, executions, parse_calls, rows_processed,"
                         " buffer_gets, disk_reads, sorts, cpu_micros, elapsed_micros FROM sql_area");
        while (sqlite3_step(q.st) == SQLITE_ROW) {
            Statement st;
            st.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.st, 0)));
            st.hash = quint32(sqlite3_column_int64(q.st, 1));
            st.sqlId = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.st, 2)));
            st.firstLoad = QDateTime::fromString(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.st, 3))), QLatin1String(kLoadForm));
            qint64* fields[] = {&st.executions, &st.parseCalls, &st.rows, &st.bufferGets,
                                &st.diskReads,  &st.sorts,      &st.cpuMicros, &st.elapsedMicros};
            for (int i = 0; i < int(std::size(fields)); ++i)
                *fields[i] = sqlite3_column_int64(q.st, i + 4);
            area.insert(st.text, st);
        }
    });
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        for (const Statement& st : S().pendingStatements) {
            auto it = area.find(st.text);
            if (it == area.end())
                area.insert(st.text, st);
            else
                Add(*it, st);
        }
    }
    return area.values().toVector();
}
