// The session history detail pane's statements, classes and class totals; the statements
// run on DEMO's own samples, CPU samples included.
#include "common/BindParameters.h"
#include "monitor/sessions/AshGroup.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraValue.h"
#include "support/EventWait.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {

AshGroup::Classes Fixture()
{
    AshGroup::Classes c;
    c.names = {"Other", "Application", "Using CPU"};
    c.enabled = {"1", "1", "1"};
    c.events = {"db file sequential read", "enq: TX - row lock contention"}; // code order
    c.eventClass = {"7", "1"};                                              // 7: no such class
    return c;
}

} // namespace

TEST(AshGroup, ClassesAndTheirTotalsWithUsingCpu)
{
    const AshGroup::Classes c = Fixture();
    EXPECT_EQ(AshGroup::ClassName("Using CPU", c), "Using CPU");
    EXPECT_EQ(AshGroup::ClassName("enq: TX - row lock contention", c), "Application");
    EXPECT_EQ(AshGroup::ClassName("db file sequential read", c), "");
    EXPECT_EQ(AshGroup::ClassName("not in the tables", c), "");
    const QVector<double> totals = AshGroup::ClassTotals(
        {"enq: TX - row lock contention", "Using CPU", "not in the tables", "db file sequential read", "Using CPU"},
        {300, 20, 99, 7, 5}, c);
    EXPECT_EQ(totals, QVector<double>({0, 300, 25}));
    // Without a class of that name the CPU time goes to class 0.
    AshGroup::Classes noCpu = c;
    noCpu.names[2] = "Queueing";
    EXPECT_EQ(AshGroup::ClassTotals({"Using CPU"}, {4}, noCpu), QVector<double>({4, 0, 0}));
    // An empty result still gives every class a zero total.
    EXPECT_EQ(AshGroup::ClassTotals({}, {}, c), QVector<double>({0, 0, 0}));
}

TEST(AshGroup, TheTotalsAndSamplesStatementsWithTheFilterBeforeTheirOrder)
{
    const QString filter = " and h.session_id = to_number(:cv1) ";
    EXPECT_EQ(AshGroup::Summary(filter),
              "select  decode(h.session_state,'WAITING', h.event,'Using CPU' ) EVENT,  round(sum(h.wait_time + h.time_waited)/10000)"
              "  from  v$active_session_history h, v$event_name e where   h.session_type = 'FOREGROUND' and h.event# = e.event# (+)"
              "  and nvl(e.wait_class, 'CPU') <> 'Idle'   and h.session_id = to_number(:cv1)   group by h.session_state, h.event"
              " order by 2 desc ");
    EXPECT_EQ(AshGroup::Samples(filter),
              "select h.sample_id, to_char(h.sample_time,'YYYY/MM/DD HH24:MI:SS') \"SAMPLE TIME\", h.session_state STATE, h.event,"
              " round((h.wait_time + h.time_waited)/10000) \"TOTAL TIME\", h.session_id SID, h.session_serial# SERIAL, u.username,"
              " h.program, h.module, h.action, h.sql_id \"SQL ID\", h.wait_time \"WAIT TIME\", h.time_waited \"TIME WAITED\","
              " o.owner \"OBJ OWNER\", o.object_name \"OBJ NAME\", o.object_type \"OBJ TYPE\", f.file_name \"FILE NAME\"  "
              " from  v$active_session_history h , all_objects o,  all_users u, dba_data_files f , v$event_name e   "
              "  where  h.session_type = 'FOREGROUND' and h.event# = e.event# (+)  and nvl(e.wait_class, 'CPU') <> 'Idle'   and"
              " h.current_obj# = o.object_id (+)  and h.user_id = u.user_id and h.current_file# = f.file_id (+)  "
              " and h.session_id = to_number(:cv1)   order by h.sample_id desc ");
}

TEST(AshGroupOnDemo, ASessionOnCpuShowsUsingCpuAndItsSamplesNewestFirst)
{
    const OraDatabasePtr dba = Logon("system/manager");
    const OraDatabasePtr busy = Logon("demo/demo");
    const QString sid = OwnSid(busy);
    // Calls on CPU until one was sampled: a PL/SQL loop.
    for (int i = 0; i < 20 && Rows(dba, "SELECT 1 FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_STATE = 'ON CPU' AND SESSION_ID = " + sid).isEmpty(); ++i)
        busy->ExecuteSQL("DECLARE n NUMBER := 0; BEGIN FOR i IN 1 .. 200000 LOOP n := n + 1; END LOOP; END;");
    ASSERT_TRUE(WaitFor([&] {
        return !Rows(dba, "SELECT 1 FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_STATE = 'ON CPU' AND SESSION_ID = " + sid).isEmpty();
    }, 10000));
    RebindParameter(dba, "cv1", OraValue(sid), 1);
    const QString filter = " and h.session_id = to_number(:cv1) ";
    const QStringList summary = Rows(dba, AshGroup::Summary(filter));
    EXPECT_TRUE(summary.contains("Using CPU|0")) << summary.join("\n").toStdString();
    const QStringList samples = Rows(dba, AshGroup::Samples(filter));
    ASSERT_FALSE(samples.isEmpty());
    EXPECT_EQ(samples[0].section('|', 2, 3), "ON CPU|");
    EXPECT_EQ(samples[0].section('|', 5, 5), sid);
    EXPECT_EQ(samples[0].section('|', 7, 7), "DEMO");
    // Newest first.
    for (int i = 1; i < samples.size(); ++i)
        EXPECT_GT(samples[i - 1].section('|', 0, 0).toLongLong(), samples[i].section('|', 0, 0).toLongLong());
}
