#include "dba/sessions/SessionListQuery.h"

#include "common/modEventClass.h"
#include "dba/sessions/SessionFilterText.h"
#include "ora/core/SqlQuote.h"

namespace {

const char* kS = " select  s.SID, s.SERIAL# ,  s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT,"
                 " nvl(sum(ee.value),0)    from v$session s ,   ";
const char* kE1 = "   (select sid ";
const char* kE2 = " sid, time_waited value from v$session_event where time_waited > 0  ";
const char* kE3 = " ) ee ";
const char* kCpu1 = "   (select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where sn.statistic# = ss.statistic#"
                    " and sn.name ='CPU used by this session'  ) ee ";
// The two parts are one list of figures: UNION ALL keeps a wait equal to another figure of
// the session (UNION would merge them and undercount).
const char* kCpu2 = "  union all  select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where"
                    " sn.statistic# = ss.statistic# and sn.name ='CPU used by this session'  ) ee ";
const char* kW1 = "  where username is not null ";
const char* kW2 = "  where username is not null  ";
const char* kJ1 = " and type <> 'BACKGROUND' and s.sid = ee.sid (+) ";
const char* kJ2 = " and type <> 'BACKGROUND' and s.sid  = ee.sid (+) ";
const char* kG = "  group by   s.SID, s.SERIAL#, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT"
                 "  order by 1 ";

} // namespace

SessionListQuery::EventTables SessionListQuery::EventTables::FromLoaded()
{
    EventTables t;
    for (int i = 0; i < kWaitClassSlots; ++i) {
        t.classNames << gWaitClassNames[i];
        t.classEnabled << gWaitClassEnabled[i];
    }
    for (int i = 0; i < gEventCount; ++i) {
        t.eventNames << gEventNames.value(i);
        t.eventClasses << gEventClassIdx.value(i);
    }
    return t;
}

QString SessionListQuery::EventList(const QString& kind, const EventTables& events)
{
    if (kind == QLatin1String("Using CPU"))
        return QString();
    const bool inOracle = kind == QLatin1String("In-Oracle");
    QStringList names;
    for (int i = 0; i < events.eventNames.size(); ++i) {
        bool ok = false;
        const int cls = events.eventClasses.value(i).trimmed().toInt(&ok);
        if (!ok || cls < 0 || cls >= events.classNames.size())
            continue;
        // A class whose ENABLE is not a number counts as 0, disabled.
        const bool take = inOracle ? events.classEnabled.value(cls).trimmed().toDouble() == 0.0
                                   : events.classNames.value(cls) == kind;
        if (take)
            names << SqlQuote::Literal(events.eventNames[i]);
    }
    return names.join(QStringLiteral(", "));
}

QString SessionListQuery::FilterClause(const QString& filterText, QVector<QPair<QString, QString>>& binds)
{
    QString out;
    for (const QString& line : filterText.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3 || f[0].isEmpty() || f[1].isEmpty())
            continue;
        // The column and the operator become part of the statement: only the dialog's own.
        if (!SessionFilterText::Columns().contains(f[0]))
            continue;
        QString op;
        for (const QString& known : SessionFilterText::Operators())
            if (known.trimmed().compare(f[1].simplified(), Qt::CaseInsensitive) == 0)
                op = known;
        if (op.isEmpty())
            continue;
        const QString name = QStringLiteral("flt%1").arg(binds.size() + 1);
        out += QStringLiteral(" and ") + f[0] + QLatin1Char(' ') + op + QLatin1Char(' ') + QLatin1Char(':') + name
               + QLatin1Char(' ');
        binds.append({name, f[2]});
    }
    return out;
}

SessionListQuery::Text SessionListQuery::Compose(const QString& kind, const QString& filterText, const QString& version,
                                                 const EventTables& events)
{
    Text t;
    const QString filter = FilterClause(filterText, t.binds);
    if (kind == QLatin1String("General")) {
        t.sql = QStringLiteral(" select   s.SID , s.SERIAL# ,s.USERNAME,   s.OSUSER , ")
                + QStringLiteral(" s.PROCESS , s.MACHINE , s.TERMINAL ,  s.PROGRAM , s.MODULE ,")
                + QStringLiteral(" s.ACTION , s.SERVER , s.LOGON_TIME , s.LOCKWAIT,s.STATUS   ")
                + QStringLiteral(" from v$session s where username is not null ") + filter + QStringLiteral(" order by s.SID ");
        return t;
    }
    t.activity = true;
    if (kind == QLatin1String("Using CPU")) {
        t.sql = QLatin1String(kS) + QLatin1String(kCpu1) + QLatin1String(kW1) + filter + QLatin1String(kJ1) + QLatin1String(kG);
        return t;
    }
    const QString list = EventList(kind, events);
    const bool inOracle = kind == QLatin1String("In-Oracle");
    const QString eventCondition = list.isEmpty() ? QString()
                                   : inOracle     ? QStringLiteral(" and event not in (") + list + QStringLiteral(") ")
                                                  : QStringLiteral(" and event in (") + list + QStringLiteral(") ");
    // Those servers numbered V$SESSION_EVENT's sessions one below V$SESSION's.
    const QString early = version.left(7);
    const QString correction = early == QLatin1String("9.2.0.1") || early == QLatin1String("9.2.0.2") ? QStringLiteral("+1")
                                                                                                     : QString();
    t.sql = QLatin1String(kS) + QLatin1String(kE1) + correction + QLatin1String(kE2) + eventCondition;
    if (inOracle)
        t.sql += QLatin1String(kCpu2) + QLatin1String(kW2) + filter + QLatin1String(kJ2) + QLatin1String(kG);
    else
        t.sql += QLatin1String(kE3) + QLatin1String(kW1) + filter + QLatin1String(kJ1) + QLatin1String(kG);
    return t;
}
