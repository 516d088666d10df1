#include "monitor/sessions/SessPerfSql.h"

#include "common/modEventClass.h"
#include "ora/core/SqlQuote.h"

namespace {

constexpr int kListLimit = 1000;

} // namespace

QStringList SessPerfSql::IdleEventLiterals(const QStringList& events, const QStringList& classIdx, const QStringList& enabled)
{
    QStringList out;
    for (int i = 0; i < events.size(); ++i) {
        bool ok = false;
        const int cls = classIdx.value(i).trimmed().toInt(&ok);
        if (!ok || cls < 0 || cls >= enabled.size())
            continue;
        // A class whose ENABLE is no number counts as 0.
        if (enabled[cls].trimmed().toDouble() == 0.0)
            out << SqlQuote::Literal(events[i]);
    }
    return out;
}

QStringList SessPerfSql::IdleEventLiterals()
{
    QStringList enabled;
    for (int i = 0; i <= gMaxWaitClass && i < kWaitClassSlots; ++i)
        enabled << gWaitClassEnabled[i];
    return IdleEventLiterals(gEventNames.mid(0, qMax(0, gEventCount)), gEventClassIdx, enabled);
}

bool SessPerfSql::EventsOneBelow(const QString& version)
{
    const QString early = version.left(7);
    return early == QLatin1String("9.2.0.1") || early == QLatin1String("9.2.0.2");
}

QString SessPerfSql::InOracle(const QStringList& idleLiterals, const QString& version)
{
    QString sql = QStringLiteral(" select  s.SID, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT,"
                                 " sum(ee.value)    from v$session s ,   ");
    sql += QStringLiteral("   (select sid ");
    if (EventsOneBelow(version))
        sql += QStringLiteral("+1");
    sql += QStringLiteral(" sid, time_waited value from v$session_event where time_waited > 0  ");
    for (int i = 0; i < idleLiterals.size(); i += kListLimit)
        sql += QStringLiteral(" and event not in (") + idleLiterals.mid(i, kListLimit).join(QStringLiteral(", "))
               + QStringLiteral(") ");
    // UNION ALL: a wait as long as another, or as the CPU figure, still counts.
    sql += QStringLiteral("   union all  select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where sn.statistic# ="
                          " ss.statistic# and sn.name ='CPU used by this session'  ) ee ");
    sql += QStringLiteral("  where username is not null and type <> 'BACKGROUND' and s.sid = ee.sid ");
    sql += QStringLiteral("  group by   s.SID, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT "
                          " order by 1 ");
    return sql;
}

QString SessPerfSql::BySid()
{
    return QStringLiteral("select  s.SID, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT from"
                          " v$session s where username is not null order by s.SID");
}

int SessPerfSql::State(const QString& lockwait, const QString& status)
{
    if (!lockwait.isEmpty())
        return 2;
    return status == QLatin1String("ACTIVE") ? 0 : 1;
}

QString SessPerfSql::StatNames()
{
    return QStringLiteral("select statistic#, name from v$statname");
}

QString SessPerfSql::EventNames()
{
    return QStringLiteral("select event#,name from v$event_name");
}

QString SessPerfSql::General()
{
    return QStringLiteral("select  s.SID, s.SERIAL#, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS ,s.SERVER,"
                          " s.LOGON_TIME , w.EVENT, w.WAIT_TIME, s.LOCKWAIT, sql_address from v$session s , v$session_wait w"
                          " where s.sid = :ssid and s.sid = w.sid");
}

QString SessPerfSql::SessionStats()
{
    return QStringLiteral("select statistic#, value from v$sesstat where sid = :ssid");
}

QString SessPerfSql::SessionEvents()
{
    return QStringLiteral("select  n.event#, s.time_waited from v$session_event s, v$event_name n where n.name = s.event and"
                          " s.sid = :ssid");
}

QString SessPerfSql::CurrentSqlText()
{
    return QStringLiteral("select sql_text  from   v$sqltext_with_newlines t,  v$session s  ")
           + QStringLiteral("where s.sql_address=t.address and sid = :ssid  order by piece ");
}
