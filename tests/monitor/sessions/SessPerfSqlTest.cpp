// The session view's statements as the server receives them, the state of a session row and
// the detail pane's two samples.
#include "monitor/sessions/SessPerfSql.h"
#include "monitor/sessions/SessSamples.h"

#include <gtest/gtest.h>

namespace {

const QString kHead = " select  s.SID, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT, sum(ee.value)"
                      "    from v$session s ,      (select sid ";
const QString kWaits = " sid, time_waited value from v$session_event where time_waited > 0  ";
const QString kTail = "   union all  select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where sn.statistic# ="
                      " ss.statistic# and sn.name ='CPU used by this session'  ) ee "
                      "  where username is not null and type <> 'BACKGROUND' and s.sid = ee.sid "
                      "  group by   s.SID, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT "
                      " order by 1 ";

} // namespace

TEST(SessionListStatements, InOracleStatementByIdleEventsAndRelease)
{
    QStringList many;
    for (int i = 0; i < 1200; ++i)
        many << QStringLiteral("'e%1'").arg(i);
    const struct {
        const char* name;
        QStringList idle;
        QString version;
        QString filter;
        bool plusOne;
    } cases[] = {
        {"no idle class", {}, "19.0.0.0.0", "", false},
        {"idle names", {"'SQL*Net message from client'", "'pmon timer'"}, "10.2.0.4.0",
         " and event not in ('SQL*Net message from client', 'pmon timer') ", false},
        {"9.2.0.1 reads the next SID", {"'x'"}, "9.2.0.1.0", " and event not in ('x') ", true},
        {"9.2.0.2 too", {}, "9.2.0.2.1", "", true},
        {"9.2.0.3 not", {}, "9.2.0.3.0", "", false},
        {"1,200 names in two lists", many, "11.2.0.4.0",
         " and event not in (" + many.mid(0, 1000).join(", ") + ")  and event not in (" + many.mid(1000).join(", ") + ") ",
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessPerfSql::InOracle(c.idle, c.version),
                  kHead + (c.plusOne ? "+1" : "") + kWaits + c.filter + kTail)
            << c.name;
}

TEST(SessionListStatements, IdleNamesAreLiteralsOfDisabledClasses)
{
    // Class 0 enabled, 1 idle (ENABLE 0), 2 with no number (counts as 0), 9 past the classes.
    const QStringList events = {"db file sequential read", "SQL*Net message from client", "it's idle", "odd", "far"};
    const QStringList classes = {"0", "1", "1", "2", "9"};
    EXPECT_EQ(SessPerfSql::IdleEventLiterals(events, classes, {"1", "0", "x"}),
              QStringList({"'SQL*Net message from client'", "'it''s idle'", "'odd'"}));
}

TEST(SessionListStatements, StateOfARow)
{
    EXPECT_EQ(SessPerfSql::State("", "ACTIVE"), 0);
    EXPECT_EQ(SessPerfSql::State("", "INACTIVE"), 1);
    EXPECT_EQ(SessPerfSql::State("", "KILLED"), 1);
    EXPECT_EQ(SessPerfSql::State("00007FFD00000010", "ACTIVE"), 2);
    EXPECT_EQ(SessPerfSql::State("00007FFD00000010", "INACTIVE"), 2);
}

TEST(SessionSamples, LastIsTheChangeSinceTheSampleBeforeAndNeverNegative)
{
    SessSamples s;
    s.Size(3, 2);
    s.Flip();
    s.SetStat(1, 100);
    s.SetEvent(2, 40);
    s.SetStat(9, 5); // past the count: dropped
    // The first load of a session: totals as read, no change yet.
    EXPECT_EQ(s.Stat(1, SessSamples::Total, true), 100);
    EXPECT_EQ(s.Stat(1, SessSamples::Last, true), 0);
    EXPECT_EQ(s.Stat(9, SessSamples::Total, false), 0);
    s.Flip();
    s.SetStat(1, 130);
    s.SetEvent(2, 30); // a counter that went back
    s.SetStat(3, -7);
    EXPECT_EQ(s.Stat(1, SessSamples::Last, false), 30);
    EXPECT_EQ(s.Stat(1, SessSamples::Total, false), 130);
    EXPECT_EQ(s.Event(2, SessSamples::Last, false), 0);
    EXPECT_EQ(s.Stat(3, SessSamples::Total, false), 0);
    // Another session: both columns start from 0.
    s.Clear();
    s.Flip();
    s.SetStat(1, 5);
    EXPECT_EQ(s.Stat(1, SessSamples::Last, false), 5);
}
