#include "monitor/sessions/AshTopList.h"

namespace {

// A window without time gives its rows a share of 0.
const char* kMeasure = " decode(sq.t_time, 0, 0, round(sum(h.wait_time + h.time_waited)/sq.t_time* 100,2)) PCT,"
                       " round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\" ";
const char* kTotal = ", ( select  sum(h.wait_time + h.time_waited)  t_time from v$active_session_history h, v$event_name e  "
                     " where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  "
                     " and  h.session_type = 'FOREGROUND' and h.event# = e.event#  and e.wait_class <> 'Idle'  ) sq  ";
// Each tab's where pieces as they stand, ahead of the drill-down; its group and order piece.
struct TabText {
    const char *key, *select, *from, *where, *group;
};
const TabText kTexts[] = {
    {"session", "h.session_id SID, h.session_serial# SERIAL, u.username,",
     " from v$active_session_history h, v$event_name e , all_users u ",
     "  where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and h.event# = e.event#  and e.wait_class <> 'Idle'      and  h.user_id = u.user_id ",
     " group by session_id, session_serial# , u.username , sq.t_time order by 5 desc "},
    {"user", "h.user_id \"USER ID\", u.username,",
     " from v$active_session_history h, v$event_name e, all_users u  ",
     "  where   h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and h.event# = e.event#  and e.wait_class <> 'Idle'     and  h.user_id = u.user_id  ",
     " group by h.user_id, u.username , sq.t_time order by 3 desc "},
    {"sql", "s.sql_id \"SQL ID\", s.sql_text TEXT,",
     " from v$active_session_history h, v$event_name e , v$sqlarea s  ",
     "  where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and e.wait_class <> 'Idle'  and h.event# = e.event#  and e.wait_class <> 'Idle'  and h.sql_id = s.sql_id  ",
     "  group by s.sql_id , s.sql_text, sq.t_time  order by 3 desc "},
    {"object", "o.object_id \"OBJECT ID\", o.object_name NAME, o.object_type TYPE,",
     " from v$active_session_history h, v$event_name e , all_objects o  ",
     " where   h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and e.wait_class <> 'Idle'  and  h.event# = e.event#    and h.current_obj# = o.object_id  ",
     " group by o.object_id, o.object_name,o.object_type , sq.t_time order by 5 desc "},
    {"datafile", "f.file_id \"FILE ID\", f.file_name FILENAME, f.tablespace_name TABLESPACE,",
     " from v$active_session_history h, v$event_name e , dba_data_files f   ",
     " where    h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and    h.session_type = 'FOREGROUND' and e.wait_class <> 'Idle'  and  h.event# = e.event#    and h.current_file# = f.file_id ",
     " group by f.file_id, f.file_name, f.tablespace_name, sq.t_time  order by 5 desc "},
    {"program", "nvl(h.program,'N/A') PROGRAM,",
     " from v$active_session_history h, v$event_name e  ",
     "  where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and h.event# = e.event#  and e.wait_class <> 'Idle'  ",
     "  group by h.program , sq.t_time order by 3 desc "},
    {"module", "nvl(h.module,'N/A') MODULE,",
     " from v$active_session_history h, v$event_name e   ",
     " where   h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and e.wait_class <> 'Idle'  and  h.event# = e.event#   ",
     " group by h.module , sq.t_time order by 3 desc "},
    {"action", "nvl(h.action,'N/A') ACTION,",
     " from v$active_session_history h, v$event_name e  ",
     "  where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and e.wait_class <> 'Idle'  and h.event# = e.event#  ",
     "  group by h.action , sq.t_time order by 3 desc "},
};

// Samples on CPU have no event: the event names join outer, and only idle waits are left out.
QString WithCpuSamples(QString text)
{
    text.replace(QLatin1String("h.event# = e.event#"), QLatin1String("h.event# = e.event# (+)"));
    text.replace(QLatin1String("e.wait_class <> 'Idle'"), QLatin1String("nvl(e.wait_class, 'CPU') <> 'Idle'"));
    return text;
}

} // namespace

const QVector<AshTopList::Tab>& AshTopList::Tabs()
{
    static const QVector<Tab> tabs = {
        {"session", "Session", {900, 1500, 1500, 2000, 800, 1300}, {6, 0, 0, 0, 6, 6}},
        {"user", "User", {900, 800, 2500, 800, 1300}, {6, 6, 0, 6, 6}},
        {"sql", "SQL", {900, 2000, 5000, 800, 1300}, {6, 0, 0, 6, 6}},
        {"object", "Object", {900, 1000, 3000, 800, 800, 1300}, {6, 0, 0, 0, 6, 6}},
        {"datafile", "Datafile", {900, 800, 3000, 2000, 800, 1300}, {6, 6, 0, 0, 6, 6}},
        {"program", "Program", {900, 2500, 800, 1300}, {6, 0, 6, 6}},
        {"module", "Module", {900, 2500, 800, 1300}, {6, 0, 6, 6}},
        {"action", "Action", {900, 2500, 800, 1300}, {6, 0, 6, 6}},
    };
    return tabs;
}

const AshTopList::Tab* AshTopList::TabOf(const QString& key)
{
    for (const Tab& t : Tabs())
        if (t.key == key)
            return &t;
    return nullptr;
}

void AshTopList::StartLoad(const QString& selectedKey)
{
    if (resetLevels) {
        level = 0;
        maxLevel = 0;
    }
    if (maxLevel == level) {
        levelKey[level + 1] = selectedKey;
        levelValue[level + 1] = QStringLiteral("All");
    }
}

bool AshTopList::DrillDown(const QString& selectedKey, const QString& value, const QString& value2)
{
    if (level > kMaxLevel - 1)
        return false;
    ++level;
    maxLevel = level;
    levelKey[level] = selectedKey;
    levelValue[level] = value;
    levelValue2[level] = value2;
    resetLevels = false;
    return true;
}

QString AshTopList::Back()
{
    if (level <= 0)
        return QString();
    --level;
    resetLevels = false;
    return levelKey[level + 1];
}

QString AshTopList::Forward()
{
    if (level >= maxLevel)
        return QString();
    ++level;
    resetLevels = false;
    return levelKey[level + 1];
}

void AshTopList::ChooseWindow(const QString& seconds)
{
    startExpr = QStringLiteral(" sysdate - ") + seconds + QStringLiteral("/86400 ");
    endExpr = QStringLiteral(" sysdate ");
}

QString AshTopList::WindowStatement() const
{
    return QStringLiteral("select to_char(") + startExpr + QStringLiteral(",'YYYY/MM/DD HH24:MI:SS'), to_char(") + endExpr
           + QStringLiteral(",'YYYY/MM/DD HH24:MI:SS') from dual");
}

QString AshTopList::LevelFilter(const QString& key, const QString& value, const QString& value2, int n, const QString& first,
                                const QString& second, Binds& binds)
{
    const QString v = first + QString::number(n), s = second + QString::number(n);
    const auto number = [&](const char* column) {
        binds.append({v, value});
        return QStringLiteral(" and %1 = to_number(:%2) ").arg(QLatin1String(column), v);
    };
    if (key == QLatin1String("session")) {
        binds.append({v, value});
        binds.append({s, value2});
        return QStringLiteral(" and h.session_id = to_number(:%1)  and h.session_serial# = to_number(:%2) ").arg(v, s);
    }
    if (key == QLatin1String("user"))
        return number("h.user_id");
    if (key == QLatin1String("object"))
        return number("h.current_obj#");
    if (key == QLatin1String("datafile"))
        return number("h.current_file#");
    if (key == QLatin1String("sql")) {
        binds.append({v, value});
        return QStringLiteral(" and h.sql_id = :%1 ").arg(v);
    }
    if (key == QLatin1String("program") || key == QLatin1String("module") || key == QLatin1String("action")) {
        if (value == QLatin1String("N/A"))
            return QStringLiteral(" and h.%1 is null ").arg(key);
        binds.append({v, value});
        return QStringLiteral(" and h.%1 = :%2 ").arg(key, v);
    }
    return QString();
}

QString AshTopList::BuildDrillFilter(const QString& first, const QString& second, Binds& binds) const
{
    QString out;
    for (int i = 1; i <= level; ++i)
        out += LevelFilter(levelKey[i], levelValue[i], levelValue2[i], i, first, second, binds);
    return out;
}

QString AshTopList::ClickCondition(const QString& selectedKey, const QString& value, const QString& value2,
                                   const QString& startText, const QString& endText, Binds& binds, QString& sqlId) const
{
    sqlId.clear();
    QString out = BuildDrillFilter(QStringLiteral("cv"), QStringLiteral("cs"), binds);
    out += LevelFilter(selectedKey, value, value2, level + 1, QStringLiteral("cv"), QStringLiteral("cs"), binds);
    if (selectedKey == QLatin1String("sql"))
        sqlId = value;
    out += QStringLiteral(" and h.sample_time between to_date(:csdate,'YYYY/MM/DD HH24:MI:SS') and"
                          " to_date(:cedate,'YYYY/MM/DD HH24:MI:SS') ");
    binds.append({QStringLiteral("csdate"), startText});
    binds.append({QStringLiteral("cedate"), endText});
    return out;
}

QString AshTopList::PathText(const QString& selectedKey) const
{
    QString out;
    for (int i = 1; i <= level; ++i) {
        const QString& k = levelKey[i];
        QString shown;
        if (k == QLatin1String("session"))
            shown = levelValue[i] + QLatin1Char(',') + levelValue2[i];
        else if (k == QLatin1String("user") || k == QLatin1String("object") || k == QLatin1String("datafile"))
            shown = levelValue2[i];
        else if (k == QLatin1String("program") || k == QLatin1String("module") || k == QLatin1String("action")
                 || k == QLatin1String("sql"))
            shown = levelValue[i];
        else
            continue;
        out += QStringLiteral(" >>") + k.toUpper() + QLatin1Char('(') + shown + QStringLiteral(") ");
    }
    return out + QStringLiteral(" >> ") + selectedKey.toUpper() + QStringLiteral("(All)");
}

QString AshTopList::FitPath(const QString& text, int width, const std::function<int(const QString&)>& measure)
{
    const double limit = width * 0.9;
    if (measure(text) < limit)
        return text;
    for (int k = 1; k <= text.size(); ++k)
        if (measure(text.right(k)) >= limit)
            return QStringLiteral("...") + text.right(k);
    return QStringLiteral("...") + text;
}

QString AshTopList::TabStatement(const QString& key, const QString& drill)
{
    for (const TabText& t : kTexts)
        if (key == QLatin1String(t.key))
            return QStringLiteral("select ") + QLatin1String(t.select) + QLatin1String(kMeasure) + QLatin1String(t.from)
                   + WithCpuSamples(QLatin1String(kTotal) + QLatin1String(t.where)) + drill + QLatin1String(t.group);
    return QString();
}
