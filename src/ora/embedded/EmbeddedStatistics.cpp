#include "ora/embedded/EmbeddedStatistics.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <ctime>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    QMap<int, EmbeddedStatistics::Session> sessions; // 0 holds the ended sessions
    QMap<int, std::chrono::steady_clock::time_point> lastCallEnd;
    QMap<QString, EmbeddedStatistics::Statement> statements;
    QMap<const sqlite3_stmt*, QString> cursors;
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

EmbeddedStatistics::Statement& StatementOf(State& s, const QString& text)
{
    auto it = s.statements.find(text);
    if (it == s.statements.end()) {
        EmbeddedStatistics::Statement st;
        st.text = text;
        st.hash = EmbeddedStatistics::HashOf(text);
        st.sqlId = EmbeddedStatistics::SqlIdOf(text);
        st.firstLoad = QDateTime::currentDateTime();
        it = s.statements.insert(text, st);
    }
    return *it;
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
    std::lock_guard<std::mutex> lock(S().mutex);
    S().sessions[sid] = Session();
    S().lastCallEnd[sid] = std::chrono::steady_clock::now();
}

void EmbeddedStatistics::SessionClosed(int sid)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.sessions.contains(sid))
        return;
    const Session one = s.sessions.take(sid);
    s.lastCallEnd.remove(sid);
    if (!s.sessions.contains(0))
        s.sessions[0].logons = 0;
    Session& ended = s.sessions[0];
    ended.logons += one.logons;
    ended.executes += one.executes;
    ended.parses += one.parses;
    ended.commits += one.commits;
    ended.rollbacks += one.rollbacks;
    ended.cpuMicros += one.cpuMicros;
    ended.cacheHits += one.cacheHits;
    ended.cacheMisses += one.cacheMisses;
    ended.cacheWrites += one.cacheWrites;
    ended.idleWaits += one.idleWaits;
    ended.idleMicros += one.idleMicros;
    ended.idleMaxMicros = qMax(ended.idleMaxMicros, one.idleMaxMicros);
    ended.lockWaits += one.lockWaits;
    ended.lockMicros += one.lockMicros;
}

EmbeddedStatistics::Call::Call(int sid, sqlite3* db, const QString& sql)
    : m_sid(sid), m_db(db), m_sql(sql), m_cpuStart(ThreadCpuMicros()), m_start(std::chrono::steady_clock::now()),
      m_hits(DbStatus(db, SQLITE_DBSTATUS_CACHE_HIT)), m_misses(DbStatus(db, SQLITE_DBSTATUS_CACHE_MISS)),
      m_writes(DbStatus(db, SQLITE_DBSTATUS_CACHE_WRITE))
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto last = s.lastCallEnd.find(sid);
    if (last != s.lastCallEnd.end() && s.sessions.contains(sid)) {
        const qint64 idle = std::chrono::duration_cast<std::chrono::microseconds>(m_start - *last).count();
        Session& one = s.sessions[sid];
        ++one.idleWaits;
        one.idleMicros += idle;
        one.idleMaxMicros = qMax(one.idleMaxMicros, idle);
    }
}

EmbeddedStatistics::Call::~Call()
{
    const auto end = std::chrono::steady_clock::now();
    const qint64 cpu = ThreadCpuMicros() - m_cpuStart;
    const qint64 elapsed = std::chrono::duration_cast<std::chrono::microseconds>(end - m_start).count();
    const qint64 hits = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_HIT) - m_hits;
    const qint64 misses = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_MISS) - m_misses;
    const qint64 writes = DbStatus(m_db, SQLITE_DBSTATUS_CACHE_WRITE) - m_writes;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lastCallEnd[m_sid] = end;
    if (s.sessions.contains(m_sid)) {
        Session& one = s.sessions[m_sid];
        ++one.executes;
        ++one.parses;
        one.cpuMicros += cpu;
        one.cacheHits += hits;
        one.cacheMisses += misses;
        one.cacheWrites += writes;
    }
    Statement& st = StatementOf(s, m_sql);
    ++st.executions;
    ++st.parseCalls;
    st.rows += m_rows;
    st.bufferGets += hits;
    st.diskReads += misses;
    st.cpuMicros += cpu;
    st.elapsedMicros += elapsed;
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
    Statement& one = StatementOf(s, *it);
    one.rows += rows;
    one.sorts += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 0);
    s.cursors.erase(it);
}

void EmbeddedStatistics::Committed(int sid)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().sessions.contains(sid))
        ++S().sessions[sid].commits;
}

void EmbeddedStatistics::RolledBack(int sid)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().sessions.contains(sid))
        ++S().sessions[sid].rollbacks;
}

void EmbeddedStatistics::LockWaited(int sid, qint64 micros)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().sessions.contains(sid)) {
        ++S().sessions[sid].lockWaits;
        S().sessions[sid].lockMicros += micros;
    }
}

int EmbeddedStatistics::BusyWait(void* sid, int count)
{
    constexpr int kWaitMs = 5;
    if (count * kWaitMs >= 10000)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    sqlite3_sleep(kWaitMs);
    Get().LockWaited(*static_cast<int*>(sid),
                     std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    return 1;
}

QMap<int, EmbeddedStatistics::Session> EmbeddedStatistics::Sessions() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().sessions;
}

QVector<EmbeddedStatistics::Statement> EmbeddedStatistics::Statements() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().statements.values().toVector();
}
