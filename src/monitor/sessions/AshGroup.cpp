#include "monitor/sessions/AshGroup.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"

namespace {

const char* kCpu = "Using CPU";

} // namespace

QString AshGroup::Summary(const QString& filter)
{
    // Samples on CPU have no event: the event names join outer, and only idle waits go.
    return QStringLiteral("select  decode(h.session_state,'WAITING', h.event,'Using CPU' ) EVENT,"
                          "  round(sum(h.wait_time + h.time_waited)/10000)  from  v$active_session_history h, v$event_name e"
                          " where  ")
           + QStringLiteral(" h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ")
           + filter + QStringLiteral("  group by h.session_state, h.event order by 2 desc ");
}

QString AshGroup::Samples(const QString& filter)
{
    return QStringLiteral("select h.sample_id, to_char(h.sample_time,'YYYY/MM/DD HH24:MI:SS') \"SAMPLE TIME\","
                          " h.session_state STATE, h.event, round((h.wait_time + h.time_waited)/10000) \"TOTAL TIME\","
                          " h.session_id SID, h.session_serial# SERIAL, u.username, h.program, h.module, h.action,"
                          " h.sql_id \"SQL ID\", h.wait_time \"WAIT TIME\", h.time_waited \"TIME WAITED\", o.owner \"OBJ OWNER\","
                          " o.object_name \"OBJ NAME\", o.object_type \"OBJ TYPE\", f.file_name \"FILE NAME\"")
           + QStringLiteral("  ")
           + QStringLiteral(" from  v$active_session_history h , all_objects o,  all_users u, dba_data_files f , v$event_name e   ")
           + QStringLiteral("  where  h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'"
                            "   and h.current_obj# = o.object_id (+)  and h.user_id = u.user_id and h.current_file# = f.file_id (+)  ")
           + filter + QStringLiteral("  order by h.sample_id desc ");
}

AshGroup::Classes AshGroup::Classes::FromGlobals()
{
    Classes c;
    for (int i = 0; i <= gMaxWaitClass && i < kWaitClassSlots; ++i) {
        c.names << gWaitClassNames[i];
        c.enabled << gWaitClassEnabled[i];
    }
    c.events = gEventNames.mid(0, qMax(0, gEventCount));
    c.eventClass = gEventClassIdx;
    return c;
}

int AshGroup::Classes::ClassOf(const QString& event) const
{
    const int at = FindSortedText(events, int(events.size()), event);
    if (at < 0)
        return -1;
    bool ok = false;
    const int cls = eventClass.value(at).toInt(&ok);
    return ok && cls >= 0 && cls < names.size() ? cls : -1;
}

int AshGroup::Classes::CpuClass() const
{
    int cpu = 0;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == QLatin1String(kCpu))
            cpu = i;
    return cpu;
}

QString AshGroup::ClassName(const QString& event, const Classes& c)
{
    if (event == QLatin1String(kCpu))
        return event;
    const int cls = c.ClassOf(event);
    return cls < 0 ? QString() : c.names[cls];
}

QVector<double> AshGroup::ClassTotals(const QStringList& events, const QVector<double>& totals, const Classes& c)
{
    QVector<double> out(c.names.size(), 0.0);
    if (out.isEmpty())
        return out;
    for (int i = 0; i < events.size() && i < totals.size(); ++i) {
        const int cls = events[i] == QLatin1String(kCpu) ? c.CpuClass() : c.ClassOf(events[i]);
        if (cls >= 0)
            out[cls] += totals[i];
    }
    return out;
}
