#include "dba/sessdetail/SessionDetailTabs.h"

#include "dba/sessions/SessionSampler.h"

namespace {

QString Mode(const char* column, const char* zero)
{
    return QStringLiteral("decode(b.%1, 0, '%2', 1, 'Null', 2, 'Row Share', 3, 'Row Excl', 4, 'Share', 5, 'Sha Row Exc',"
                          " 6, 'Exclusive', 'Other')")
        .arg(QLatin1String(column), QLatin1String(zero));
}

QVector<SessionDetailTabs::Tab> Make()
{
    using T = SessionDetailTabs;
    const QString statistics = QStringLiteral("select  n.name, s.value , n.class  from  v$statname  n, v$sesstat s where "
                                              " n.STATISTIC# = s.STATISTIC# ")
                               + QStringLiteral(" and sid=:sid and s.value > 0  order by 1 ");
    const QString events =
        QStringLiteral("select EVENT,TOTAL_WAITS,TOTAL_TIMEOUTS,TIME_WAITED,round(AVERAGE_WAIT,2) AVERAGE_WAIT,MAX_WAIT ")
        + QStringLiteral(" from v$session_event where sid=:sid ") + QStringLiteral(" order by TOTAL_WAITS desc ");
    // The blocker holds the very resource the session waits for: same type, id1 and id2.
    const QString lockedBy = QStringLiteral(" select  s.USERNAME, s.SID, s.SERIAL#, s.STATUS, s.OSUSER, ")
                             + QStringLiteral("  s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION from v$lock l,v$session s ")
                             + QStringLiteral(" where   l.sid = s.sid and l.block=1 and exists ")
                             + QStringLiteral(" (select 1 from v$lock w where w.sid=:sid and w.lmode=0 and w.type = l.type"
                                              " and w.id1 = l.id1 and w.id2 = l.id2) ");
    const QString transaction =
        QStringLiteral("select a.username \"USERNAME\", a.sid \"DB SID\", e.spid \"UNIX PID\","
                       " to_char(to_date(b.start_time,'mm/dd/yy hh24:mi:ss'),'yyyy/mm/dd hh24:mi:ss') \"TRX_START_TIME\","
                       " to_char(sysdate,'yyyy/mm/dd hh24:mi:ss') \"CURRENT_TIME\","
                       " round(60*24*(sysdate-to_date(b.start_time,'mm/dd/yy hh24:mi:ss')),2) \"ELAPSED(MINS)\","
                       " c.segment_name \"UNDO NAME\", to_char(b.used_ublk*d.value/1024) \"USED UNDO SIDE(KB)\","
                       " b.log_io*d.value/1024 \"LOGICAL I/O(KB)\", b.phy_io*d.value/1024 \"PHYSICAL I/O(KB)\","
                       " a.PROGRAM")
        + QStringLiteral(" from v$session a, v$transaction b, dba_rollback_segs c, v$parameter d, V$PROCESS e where"
                         " b.ses_addr=a.saddr ")
        + QStringLiteral(" and b.xidusn=c.segment_id and d.name='db_block_size' and e.ADDR=a.PADDR and a.sid= :sid order by 4");
    const QString locks = QStringLiteral("select b.sid, c.username, c.osuser, c.terminal,")
                          + QStringLiteral(" decode(b.id2, 0, a.object_name, 'TRX' || '-'||to_char(b.id1)) object_name,")
                          + QStringLiteral(" b.type, ") + Mode("lmode", "Waiting") + QStringLiteral(" \"LOCK MODE\", ")
                          + Mode("request", " ") + QStringLiteral(" \"REQ MODE\" from dba_objects a,")
                          + QStringLiteral(" (select * from v$lock) b, (select * from v$session) c where a.object_id (+) = b.id1"
                                           " and b.sid = c.sid")
                          + QStringLiteral(" and c.username is not null and c.sid = :sid")
                          + QStringLiteral(" order by b.sid, b.id2");
    return {
        {QStringLiteral("General"), QStringLiteral("General"), T::Panel, 0, QString()},
        {QStringLiteral("History"), QStringLiteral("History"), T::Panel, 1, QString()},
        {QStringLiteral("Details"), QStringLiteral("Details"), T::Record, -1,
         QStringLiteral("select * from v$session where sid = :sid")},
        {QStringLiteral("Open Cursors"), QStringLiteral("Cursors"), T::Rows, -1,
         QStringLiteral("select * from v$open_cursor where sid=:sid")},
        {QStringLiteral("Current SQL"), QStringLiteral("Current SQL"), T::CurrentSql, -1, QString()},
        {QStringLiteral("Captured SQL"), QStringLiteral("Captured SQL"), T::Panel, 2, QString()},
        {QStringLiteral("Statistics"), QStringLiteral("Statistics"), T::Rows, -1, statistics},
        {QStringLiteral("Events"), QStringLiteral("Events"), T::Rows, -1, events},
        {QStringLiteral("Locks"), QStringLiteral("Locks"), T::Rows, -1, locks},
        {QStringLiteral("Locked By"), QStringLiteral("Locked By"), T::Record, -1, lockedBy},
        {QStringLiteral("Transaction"), QStringLiteral("Transaction"), T::Record, -1, transaction},
        {QStringLiteral("Objects Accessed"), QStringLiteral("Objects Accessed"), T::Rows, -1,
         QStringLiteral("select owner, object, type  from  v$access b where b.sid = :sid order by 1,2")},
        {QStringLiteral("Process"), QStringLiteral("Process"), T::Record, -1,
         QStringLiteral("select p.* from v$process p, v$session s where s.sid = :sid and s.paddr = p.addr")},
    };
}

} // namespace

const QVector<SessionDetailTabs::Tab>& SessionDetailTabs::All()
{
    static const QVector<Tab> tabs = Make();
    return tabs;
}

const SessionDetailTabs::Tab* SessionDetailTabs::ByCaption(const QString& caption)
{
    for (const Tab& t : All())
        if (t.caption == caption)
            return &t;
    return nullptr;
}

const SessionDetailTabs::Tab* SessionDetailTabs::ByKey(const QString& key)
{
    for (const Tab& t : All())
        if (t.key == key)
            return &t;
    return nullptr;
}

qint32 SessionDetailTabs::BoundSid(const Tab& tab, qint32 sid, const QString& version)
{
    return tab.key == QLatin1String("Events") ? SessionSampler::EventSid(sid, version) : sid;
}

QString SessionDetailTabs::CurrentSqlAddressQuery()
{
    return QStringLiteral("select  sql_address from v$session where sid = :sid");
}
