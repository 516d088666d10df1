// The session list's queries as the server gets them: the general list, the activity lists
// with their event conditions and the old servers' SID correction, the filter's conditions
// with their values bound, and what the composer refuses to put into the text.
#include "dba/sessions/SessionListQuery.h"

#include <gtest/gtest.h>

namespace {

// The pieces as the list joins them.
const QString S = " select  s.SID, s.SERIAL# ,  s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT,"
                  " nvl(sum(ee.value),0)    from v$session s ,   ";
const QString E1 = "   (select sid ";
const QString E2 = " sid, time_waited value from v$session_event where time_waited > 0  ";
const QString E3 = " ) ee ";
const QString CPU1 = "   (select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where sn.statistic# = ss.statistic#"
                     " and sn.name ='CPU used by this session'  ) ee ";
const QString CPU2 = "  union all  select ss.sid, ss.value  value from v$sesstat ss, v$statname sn where sn.statistic# ="
                     " ss.statistic# and sn.name ='CPU used by this session'  ) ee ";
const QString W1 = "  where username is not null ";
const QString W2 = "  where username is not null  ";
const QString J1 = " and type <> 'BACKGROUND' and s.sid = ee.sid (+) ";
const QString J2 = " and type <> 'BACKGROUND' and s.sid  = ee.sid (+) ";
const QString G = "  group by   s.SID, s.SERIAL#, s.USERNAME, s.MACHINE, s.PROGRAM, s.MODULE, s.ACTION, s.STATUS , s.LOCKWAIT"
                  "  order by 1 ";
const QString GeneralList = " select   s.SID , s.SERIAL# ,s.USERNAME,   s.OSUSER ,  s.PROCESS , s.MACHINE , s.TERMINAL ,  s.PROGRAM ,"
                        " s.MODULE , s.ACTION , s.SERVER , s.LOGON_TIME , s.LOCKWAIT,s.STATUS    from v$session s where username is not null ";

SessionListQuery::EventTables Events()
{
    SessionListQuery::EventTables t;
    t.classNames = {"Other", "Application", "User I/O", "Idle", "Using CPU"};
    t.classEnabled = {"1", "1", "1", "0", "1"};
    t.eventNames = {"enq: TX - row lock contention", "db file sequential read", "SQL*Net message from client",
                    "direct path read", "pipe get", "it's odd"};
    t.eventClasses = {"1", "2", "3", "2", "3", "0"};
    return t;
}

const QString Filter = "s.USERNAME\t = \tDEMO\r\ns.STATUS\t Like \tACT%\r\n";
const QString FilterSql = " and s.USERNAME  =  :flt1  and s.STATUS  Like  :flt2 ";

} // namespace

TEST(SessionListQuery, EachKindIsThePiecesOfItsList)
{
    struct Case {
        const char* kind;
        QString filter;
        const char* version;
        QString sql;
    };
    const QString userIo = " and event in ('db file sequential read', 'direct path read') ";
    const Case cases[] = {
        {"General", QString(), "19.0.0.0.0", GeneralList + " order by s.SID "},
        {"General", Filter, "19.0.0.0.0", GeneralList + FilterSql + " order by s.SID "},
        {"Using CPU", Filter, "9.2.0.1.0", S + CPU1 + W1 + FilterSql + J1 + G},
        {"User I/O", QString(), "19.0.0.0.0", S + E1 + E2 + userIo + E3 + W1 + J1 + G},
        // Those old servers number the event view's sessions one below.
        {"User I/O", QString(), "9.2.0.1.0", S + E1 + "+1" + E2 + userIo + E3 + W1 + J1 + G},
        {"User I/O", QString(), "9.2.0.2.0", S + E1 + "+1" + E2 + userIo + E3 + W1 + J1 + G},
        {"User I/O", QString(), "9.2.0.3.0", S + E1 + E2 + userIo + E3 + W1 + J1 + G},
        {"In-Oracle", Filter, "19.0.0.0.0",
         S + E1 + E2 + " and event not in ('SQL*Net message from client', 'pipe get') " + CPU2 + W2 + FilterSql + J2 + G},
        // A class no event belongs to adds no condition: every wait counts.
        {"Cluster", QString(), "19.0.0.0.0", S + E1 + E2 + E3 + W1 + J1 + G},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.version);
        const SessionListQuery::Text t = SessionListQuery::Compose(c.kind, c.filter, c.version, Events());
        EXPECT_EQ(t.sql, c.sql);
        EXPECT_EQ(t.activity, QLatin1String(c.kind) != QLatin1String("General"));
        if (c.filter.isEmpty())
            EXPECT_TRUE(t.binds.isEmpty());
        else
            EXPECT_EQ(t.binds, (QVector<QPair<QString, QString>>{{"flt1", "DEMO"}, {"flt2", "ACT%"}}));
    }
}

TEST(SessionListQuery, InOracleWithNoDisabledClassSumsEveryWait)
{
    SessionListQuery::EventTables t = Events();
    t.classEnabled[3] = "1";
    EXPECT_EQ(SessionListQuery::Compose("In-Oracle", QString(), "19.0.0.0.0", t).sql, S + E1 + E2 + CPU2 + W2 + J2 + G);
}

TEST(SessionListQuery, EventNamesAreLiteralsWithTheirQuotesDoubled)
{
    EXPECT_EQ(SessionListQuery::EventList("Other", Events()), "'it''s odd'");
    EXPECT_EQ(SessionListQuery::EventList("Using CPU", Events()), QString());
}

TEST(SessionListQuery, OnlyTheDialogsColumnsAndOperatorsReachTheText)
{
    struct Case {
        QString line;
        QString condition; // empty: refused
    };
    const Case cases[] = {
        {"s.MODULE\t Not Like \tpay%", " and s.MODULE  Not Like  :flt1 "},
        {"s.SID\t<>\t17", " and s.SID  <>  :flt1 "},
        {"s.SQL_TEXT\t = \tx", ""},
        {"s.USERNAME or 1=1 --\t = \tx", ""},
        {"s.USERNAME\t = 1 or 1 \tx", ""},
        {"s.USERNAME\t>\tx", ""},
        {"s.USERNAME\t = ", ""},
        {"\t = \tx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QVector<QPair<QString, QString>> binds;
        EXPECT_EQ(SessionListQuery::FilterClause(c.line + "\r\n", binds), c.condition);
        EXPECT_EQ(binds.size(), c.condition.isEmpty() ? 0 : 1);
    }
    // The value never enters the text, whatever it holds.
    QVector<QPair<QString, QString>> binds;
    EXPECT_EQ(SessionListQuery::FilterClause("s.ACTION\t = \tx' or '1'='1\r\n", binds), " and s.ACTION  =  :flt1 ");
    EXPECT_EQ(binds.value(0).second, "x' or '1'='1");
}
