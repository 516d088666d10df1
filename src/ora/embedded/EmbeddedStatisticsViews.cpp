#include "ora/embedded/EmbeddedStatisticsViews.h"

#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QRegularExpression>

namespace {

// Numbers and classes as the server has them for these names; 0 to 3 are those V$MYSTAT
// has always used.
struct StatName {
    int number;
    const char* name;
    int cls;
};
const StatName kNames[] = {
    {0, "logons cumulative", 1},    {1, "user commits", 1},          {2, "user rollbacks", 1},
    {3, "execute count", 64},       {4, "consistent gets", 8},       {5, "physical reads", 8},
    {6, "db block gets", 8},        {7, "CPU used by this session", 1}, {8, "parse count (total)", 64},
    {9, "parse count (hard)", 64},  {10, "sorts (memory)", 64},      {11, "sorts (disk)", 64},
};

qint64 Value(int number, const EmbeddedStatistics::Session& s)
{
    switch (number) {
    case 0: return s.logons;
    case 1: return s.commits;
    case 2: return s.rollbacks;
    case 3: return s.executes;
    case 4: return s.cacheHits;
    case 5: return s.cacheMisses;
    case 6: return s.cacheWrites;
    case 7: return s.cpuMicros / 10000; // centiseconds
    case 8: return s.parses;
    case 9: return s.hardParses;
    case 10: return s.sorts - s.diskSorts;
    case 11: return s.diskSorts;
    }
    return 0;
}

const char* kIdle = "SQL*Net message from client";
const char* kLock = "enq: TX - row lock contention";

} // namespace

QStringList EmbeddedStatisticsViews::Statements()
{
    QStringList out;
    QStringList names;
    for (const StatName& n : kNames)
        names << QStringLiteral("SELECT %1 AS \"STATISTIC#\", '%2' AS NAME, %3 AS CLASS").arg(n.number).arg(QLatin1String(n.name)).arg(n.cls);
    out << QStringLiteral("CREATE TEMP VIEW \"V$STATNAME\" AS ") + names.join(QStringLiteral(" UNION ALL "));
    // The events the instance waits on, with the server's classes and parameters. Numbered
    // from 1: the server's event 0 is a null event nobody waits on, and programs that index
    // events by number take 0 for "unknown".
    out << QStringLiteral(
        "CREATE TEMP VIEW \"V$EVENT_NAME\" AS"
        " SELECT 1 AS \"EVENT#\", 310662678 AS EVENT_ID, '%1' AS NAME, 'name|mode' AS PARAMETER1,"
        " 'usn<<16 | slot' AS PARAMETER2, 'sequence' AS PARAMETER3, 4217450380 AS WAIT_CLASS_ID, 1 AS \"WAIT_CLASS#\","
        " 'Application' AS WAIT_CLASS"
        " UNION ALL SELECT 2, 1421975091, '%2', 'driver id', '#bytes', '', 2723168908, 6, 'Idle'"
        " UNION ALL SELECT 3, 2652584166, 'db file sequential read', 'file#', 'block#', 'blocks', 1740759767, 8, 'User I/O'"
        " UNION ALL SELECT 4, 1328744198, 'log file sync', 'buffer#', 'sync scn', '', 3386400367, 5, 'Commit'")
               .arg(QLatin1String(kLock), QLatin1String(kIdle));
    out << QStringLiteral("CREATE TEMP TABLE \"V$SYSSTAT\" (\"STATISTIC#\" NUMBER, NAME VARCHAR2(64), CLASS NUMBER, VALUE NUMBER)");
    out << QStringLiteral("CREATE TEMP TABLE \"V$SESSTAT\" (SID NUMBER, \"STATISTIC#\" NUMBER, VALUE NUMBER)");
    out << QStringLiteral("CREATE TEMP TABLE \"V$SESSION_EVENT\" (SID NUMBER, EVENT VARCHAR2(64), TOTAL_WAITS NUMBER,"
                          " TOTAL_TIMEOUTS NUMBER, TIME_WAITED NUMBER, AVERAGE_WAIT NUMBER, MAX_WAIT NUMBER,"
                          " TIME_WAITED_MICRO NUMBER, WAIT_CLASS VARCHAR2(64))");
    out << QStringLiteral("CREATE TEMP TABLE \"V$SYSTEM_EVENT\" (EVENT VARCHAR2(64), TOTAL_WAITS NUMBER, TOTAL_TIMEOUTS NUMBER,"
                          " TIME_WAITED NUMBER, AVERAGE_WAIT NUMBER, TIME_WAITED_MICRO NUMBER, WAIT_CLASS VARCHAR2(64))");
    return out;
}

bool EmbeddedStatisticsViews::Reads(const QString& upperSql)
{
    static const QRegularExpression re(
        QStringLiteral("V_?\\$(SYSSTAT|SESSTAT|SESSION_EVENT|SYSTEM_EVENT)\\b"));
    return re.match(upperSql).hasMatch();
}

void EmbeddedStatisticsViews::Refresh(sqlite3* db)
{
    QVector<QVector<QVariant>> sys, ses, sesEvents, sysEvents;
    // One row per event a session (sid > 0) or the instance waited on: TIME_WAITED and
    // AVERAGE_WAIT in hundredths of a second; MAX_WAIT where it is kept.
    const auto events = [](const EmbeddedStatistics::Session& s, int sid, QVector<QVector<QVariant>>& out) {
        struct Event {
            const char* name;
            qint64 waits, micros;
            QVariant max;
            const char* waitClass;
        };
        const Event all[] = {{kIdle, s.idleWaits, s.idleMicros, s.idleMaxMicros / 10000, "Idle"},
                             {kLock, s.lockWaits, s.lockMicros, QVariant(), "Application"},
                             {"db file sequential read", s.readWaits, s.readMicros, QVariant(), "User I/O"},
                             {"log file sync", s.syncWaits, s.syncMicros, QVariant(), "Commit"}};
        for (const Event& e : all) {
            if (!e.waits)
                continue;
            const double average = double(e.micros) / 10000.0 / double(e.waits);
            if (sid > 0)
                out.append({sid, QString::fromLatin1(e.name), e.waits, 0, e.micros / 10000, average, e.max, e.micros,
                            QString::fromLatin1(e.waitClass)});
            else
                out.append({QString::fromLatin1(e.name), e.waits, 0, e.micros / 10000, average, e.micros,
                            QString::fromLatin1(e.waitClass)});
        }
    };
    // Every program's sessions: this program's exact, the others' as they last published them.
    const QMap<int, EmbeddedStatistics::Session> sessions = EmbeddedStatistics::Get().AllSessions();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        for (const StatName& n : kNames)
            ses.append({it.key(), n.number, Value(n.number, *it)});
        events(*it, it.key(), sesEvents);
    }
    // The instance's own figures: every program's sessions since it started, ended ones kept.
    const EmbeddedStatistics::Session total = EmbeddedStatistics::Get().InstanceTotals();
    for (const StatName& n : kNames)
        sys.append({n.number, QString::fromLatin1(n.name), n.cls, Value(n.number, total)});
    events(total, 0, sysEvents);
    EmbeddedTempTable::Fill(db, QStringLiteral("V$SYSSTAT"), sys);
    EmbeddedTempTable::Fill(db, QStringLiteral("V$SESSTAT"), ses);
    EmbeddedTempTable::Fill(db, QStringLiteral("V$SESSION_EVENT"), sesEvents);
    EmbeddedTempTable::Fill(db, QStringLiteral("V$SYSTEM_EVENT"), sysEvents);
}
