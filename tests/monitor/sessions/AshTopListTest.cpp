// The session history top list's drill-down levels, Back and Forward, its predicates and
// binds, the path text, the window and the statements of the rankings.
#include "monitor/sessions/AshTopList.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Steps: "load:<tab>" (a load by the user), "drill:<tab>" (from the current row into tab),
// "back", "forward". Each returns the tab the list then shows.
QString Step(AshTopList& t, QString& shown, const QString& step)
{
    if (step.startsWith("load:")) {
        shown = step.mid(5);
        t.StartLoad(shown);
        t.EndLoad();
    } else if (step.startsWith("drill:")) {
        if (t.DrillDown(shown, "v" + QString::number(t.level + 1), "w")) {
            shown = step.mid(6);
            t.StartLoad(shown);
            t.EndLoad();
        }
    } else {
        const QString key = step == "back" ? t.Back() : t.Forward();
        if (!key.isEmpty()) {
            shown = key;
            t.StartLoad(shown);
            t.EndLoad();
        }
    }
    return shown;
}

} // namespace

TEST(AshTopList, DrillDownLevelsWithBackAndForward)
{
    const struct {
        const char* name;
        QStringList steps;
        QString shown;
        int level, maxLevel;
        bool back, forward;
    } cases[] = {
        {"a load", {"load:session"}, "session", 0, 0, false, false},
        {"two levels", {"load:session", "drill:sql", "drill:object"}, "object", 2, 2, true, false},
        {"back twice", {"load:session", "drill:sql", "drill:object", "back", "back"}, "session", 0, 2, false, true},
        {"back at 0 does nothing", {"load:user", "back"}, "user", 0, 0, false, false},
        {"forward again", {"load:session", "drill:sql", "drill:object", "back", "back", "forward"}, "sql", 1, 2, true, true},
        {"forward at the deepest does nothing", {"load:session", "drill:sql", "forward"}, "sql", 1, 1, true, false},
        {"a drill after back drops the deeper levels", {"load:session", "drill:sql", "drill:object", "back", "drill:user"},
         "user", 2, 2, true, false},
        {"a tab click resets", {"load:session", "drill:sql", "drill:object", "load:program"}, "program", 0, 0, false, false},
    };
    for (const auto& c : cases) {
        AshTopList t;
        QString shown;
        for (const QString& s : c.steps)
            Step(t, shown, s);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(t.level, c.level) << c.name;
        EXPECT_EQ(t.maxLevel, c.maxLevel) << c.name;
        EXPECT_EQ(t.BackEnabled(), c.back) << c.name;
        EXPECT_EQ(t.ForwardEnabled(), c.forward) << c.name;
    }
}

TEST(AshTopList, Level49IsTheDeepest)
{
    AshTopList t;
    QString shown;
    Step(t, shown, "load:session");
    for (int i = 0; i < 49; ++i)
        Step(t, shown, i % 2 ? "drill:session" : "drill:sql");
    EXPECT_EQ(t.level, 49);
    EXPECT_FALSE(t.DrillDown(shown, "x", "y"));
    EXPECT_EQ(t.level, 49);
    EXPECT_EQ(t.maxLevel, 49);
}

TEST(AshTopList, LevelsAreBoundNeverWrittenAndNAIsANullTest)
{
    AshTopList t;
    QString shown;
    Step(t, shown, "load:session");
    t.DrillDown("session", "57", "1234");
    t.StartLoad("program");
    t.DrillDown("program", "N/A", "");
    t.StartLoad("user");
    t.DrillDown("user", "5", "DEMO");
    t.StartLoad("module");
    t.DrillDown("module", "O'Brien's form", "");
    AshTopList::Binds binds;
    EXPECT_EQ(t.BuildDrillFilter("lv", "ls", binds),
              " and h.session_id = to_number(:lv1)  and h.session_serial# = to_number(:ls1) "
              " and h.program is null "
              " and h.user_id = to_number(:lv3) "
              " and h.module = :lv4 ");
    EXPECT_EQ(binds, AshTopList::Binds({{"lv1", "57"}, {"ls1", "1234"}, {"lv3", "5"}, {"lv4", "O'Brien's form"}}));
    // A key of no ranking adds nothing.
    AshTopList::Binds none;
    EXPECT_TRUE(AshTopList::LevelFilter("nothing", "1", "2", 1, "lv", "ls", none).isEmpty());
    EXPECT_TRUE(none.isEmpty());
}

TEST(AshTopList, ARowClickPassesItsPredicateTheWindowAndTheSqlId)
{
    AshTopList t;
    QString shown;
    Step(t, shown, "load:session");
    t.DrillDown("session", "57", "1234");
    t.StartLoad("sql");
    AshTopList::Binds binds;
    QString sqlId;
    const QString cond = t.ClickCondition("sql", "9babjv8yq8ru3", "SELECT 1", "2024/05/01 09:05:00", "2024/05/01 09:06:00", binds, sqlId);
    EXPECT_EQ(cond, " and h.session_id = to_number(:cv1)  and h.session_serial# = to_number(:cs1) "
                    " and h.sql_id = :cv2 "
                    " and h.sample_time between to_date(:csdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:cedate,'YYYY/MM/DD HH24:MI:SS') ");
    EXPECT_EQ(sqlId, "9babjv8yq8ru3");
    EXPECT_EQ(binds.size(), 5);
    EXPECT_EQ(binds.last(), qMakePair(QString("cedate"), QString("2024/05/01 09:06:00")));
    t.ClickCondition("program", "N/A", "", "a", "b", binds, sqlId);
    EXPECT_TRUE(sqlId.isEmpty());
}

TEST(AshTopList, PathTextAndItsTruncation)
{
    AshTopList t;
    t.StartLoad("session");
    t.DrillDown("session", "57", "1234");
    t.StartLoad("sql");
    const QString path = t.PathText("sql");
    EXPECT_EQ(path, " >>SESSION(57,1234)  >> SQL(All)");
    t.DrillDown("sql", "9babjv8yq8ru3", "SELECT 1");
    t.DrillDown("user", "5", "DEMO");
    EXPECT_EQ(t.PathText("object"), " >>SESSION(57,1234)  >>SQL(9babjv8yq8ru3)  >>USER(DEMO)  >> OBJECT(All)");
    // Ten units a character: 32 characters fit 400 (below 360), not 300 (270: the last 27).
    const auto measure = [](const QString& s) { return int(s.size()) * 10; };
    EXPECT_EQ(AshTopList::FitPath(path, 400, measure), path);
    EXPECT_EQ(AshTopList::FitPath(path, 300, measure), "..." + path.right(27));
}

TEST(AshTopList, WindowsAndTheStatementOfEachTab)
{
    AshTopList t;
    EXPECT_EQ(t.WindowStatement(),
              "select to_char( sysdate - 60/86400 ,'YYYY/MM/DD HH24:MI:SS'), to_char( sysdate ,'YYYY/MM/DD HH24:MI:SS') from dual");
    t.ChooseWindow("300");
    EXPECT_EQ(t.startExpr, " sysdate - 300/86400 ");
    // Each tab's own pieces, its events joined outer and only idle waits left out, the
    // drill-down after the tab's joins and before its grouping.
    const struct {
        const char *key, *sql;
    } tabs[] = {
        {"session",
         "select h.session_id SID, h.session_serial# SERIAL, u.username, decode(sq.t_time, 0, 0, "
         "round(sum(h.wait_time + h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + "
         "h.time_waited)/10000) \"TOTAL TIME\"  from v$active_session_history h, v$event_name e , all_users u , "
         "( select  sum(h.wait_time + h.time_waited)  t_time from v$active_session_history h, v$event_name e   "
         "where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD "
         "HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, "
         "'CPU') <> 'Idle'  ) sq    where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and h.event# = e.event# "
         "(+)  and nvl(e.wait_class, 'CPU') <> 'Idle'      and  h.user_id = u.user_id  and 1 = 1  group by "
         "session_id, session_serial# , u.username , sq.t_time order by 5 desc "},
        {"user",
         "select h.user_id \"USER ID\", u.username, decode(sq.t_time, 0, 0, round(sum(h.wait_time + "
         "h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\"  "
         "from v$active_session_history h, v$event_name e, all_users u  , ( select  sum(h.wait_time + "
         "h.time_waited)  t_time from v$active_session_history h, v$event_name e   where  h.sample_time "
         "between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) "
         "sq    where   h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and h.event# = e.event# "
         "(+)  and nvl(e.wait_class, 'CPU') <> 'Idle'     and  h.user_id = u.user_id   and 1 = 1  group by "
         "h.user_id, u.username , sq.t_time order by 3 desc "},
        {"sql",
         "select s.sql_id \"SQL ID\", s.sql_text TEXT, decode(sq.t_time, 0, 0, round(sum(h.wait_time + "
         "h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\"  "
         "from v$active_session_history h, v$event_name e , v$sqlarea s  , ( select  sum(h.wait_time + "
         "h.time_waited)  t_time from v$active_session_history h, v$event_name e   where  h.sample_time "
         "between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) "
         "sq    where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and nvl(e.wait_class, "
         "'CPU') <> 'Idle'  and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  and h.sql_id "
         "= s.sql_id   and 1 = 1   group by s.sql_id , s.sql_text, sq.t_time  order by 3 desc "},
        {"object",
         "select o.object_id \"OBJECT ID\", o.object_name NAME, o.object_type TYPE, decode(sq.t_time, 0, 0, "
         "round(sum(h.wait_time + h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + "
         "h.time_waited)/10000) \"TOTAL TIME\"  from v$active_session_history h, v$event_name e , all_objects o  "
         ", ( select  sum(h.wait_time + h.time_waited)  t_time from v$active_session_history h, v$event_name e "
         "  where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and h.event# = e.event# "
         "(+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) sq   where   h.sample_time between "
         "to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and nvl(e.wait_class, 'CPU') <> 'Idle'  and  h.event# = e.event# (+)   "
         " and h.current_obj# = o.object_id   and 1 = 1  group by o.object_id, o.object_name,o.object_type , "
         "sq.t_time order by 5 desc "},
        {"datafile",
         "select f.file_id \"FILE ID\", f.file_name FILENAME, f.tablespace_name TABLESPACE, decode(sq.t_time, 0, "
         "0, round(sum(h.wait_time + h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + "
         "h.time_waited)/10000) \"TOTAL TIME\"  from v$active_session_history h, v$event_name e , dba_data_files "
         "f   , ( select  sum(h.wait_time + h.time_waited)  t_time from v$active_session_history h, "
         "v$event_name e   where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and h.event# = e.event# "
         "(+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) sq   where    h.sample_time between "
         "to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and    "
         "h.session_type = 'FOREGROUND' and nvl(e.wait_class, 'CPU') <> 'Idle'  and  h.event# = e.event# (+)   "
         " and h.current_file# = f.file_id  and 1 = 1  group by f.file_id, f.file_name, f.tablespace_name, "
         "sq.t_time  order by 5 desc "},
        {"program",
         "select nvl(h.program,'N/A') PROGRAM, decode(sq.t_time, 0, 0, round(sum(h.wait_time + "
         "h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\"  "
         "from v$active_session_history h, v$event_name e  , ( select  sum(h.wait_time + h.time_waited)  "
         "t_time from v$active_session_history h, v$event_name e   where  h.sample_time between "
         "to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) "
         "sq    where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and h.event# = e.event# "
         "(+)  and nvl(e.wait_class, 'CPU') <> 'Idle'   and 1 = 1   group by h.program , sq.t_time order by 3 "
         "desc "},
        {"module",
         "select nvl(h.module,'N/A') MODULE, decode(sq.t_time, 0, 0, round(sum(h.wait_time + "
         "h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\"  "
         "from v$active_session_history h, v$event_name e   , ( select  sum(h.wait_time + h.time_waited)  "
         "t_time from v$active_session_history h, v$event_name e   where  h.sample_time between "
         "to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) "
         "sq   where   h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  h.session_type = 'FOREGROUND' and nvl(e.wait_class, "
         "'CPU') <> 'Idle'  and  h.event# = e.event# (+)    and 1 = 1  group by h.module , sq.t_time order by "
         "3 desc "},
        {"action",
         "select nvl(h.action,'N/A') ACTION, decode(sq.t_time, 0, 0, round(sum(h.wait_time + "
         "h.time_waited)/sq.t_time* 100,2)) PCT, round(sum(h.wait_time + h.time_waited)/10000) \"TOTAL TIME\"  "
         "from v$active_session_history h, v$event_name e  , ( select  sum(h.wait_time + h.time_waited)  "
         "t_time from v$active_session_history h, v$event_name e   where  h.sample_time between "
         "to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and to_date(:edate,'YYYY/MM/DD HH24:MI:SS')   and  "
         "h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'  ) "
         "sq    where  h.sample_time between to_date(:sdate,'YYYY/MM/DD HH24:MI:SS') and "
         "to_date(:edate,'YYYY/MM/DD HH24:MI:SS')  and  h.session_type = 'FOREGROUND' and nvl(e.wait_class, "
         "'CPU') <> 'Idle'  and h.event# = e.event# (+)   and 1 = 1   group by h.action , sq.t_time order by 3 "
         "desc "},
    };
    ASSERT_EQ(std::size(tabs), std::size_t(AshTopList::Tabs().size()));
    for (const auto& t : tabs) {
        EXPECT_EQ(AshTopList::TabStatement(t.key, " and 1 = 1 "), t.sql) << t.key;
        EXPECT_EQ(AshTopList::TabOf(t.key)->widths.size(), AshTopList::TabOf(t.key)->alignments.size());
    }
    EXPECT_TRUE(AshTopList::TabStatement("nothing", "").isEmpty());
}
