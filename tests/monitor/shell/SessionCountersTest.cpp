#include "MonitorFixture.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/chart/vChart.h"
#include "monitor/sessions/clsTableNK.h"
#include "monitor/sessions/ucSession.h"

#include <QTreeWidget>

namespace {

using V = QVector<QVector<OraValue>>;
const QStringList kSessionColumns{"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "LOCKWAIT", "STATUS",
                                  "SQL_ADDRESS"};
const QString kIdle = "SQL*Net message from client";
const QString kLock = "enq: TX - row lock contention";

QVector<OraValue> Session(int sid, int serial, const char* user, const char* module)
{
    return {sid, serial, user, "host1", "trelvic", module, "", OraValue(), "INACTIVE", "00"};
}

// Four sessions, two of user A and two of user B, one without a module, sampled three times.
class SessionCounters : public ScriptedMonitor {
protected:
    void SetUp() override
    {
        ScriptedMonitor::SetUp();
        // The statistic names are the counter table's too.
        driver->OnQuery(CounterTables::kStat.max, QStringList{"M"}, V{{10}});
        driver->OnQuery(clsTableNK::kStatNameQuery, QStringList{"A", "B"},
                        V{{7, "CPU used by this session"}, {9, "user commits"}, {10, "execute count"}});
        driver->OnQuery(clsTableNK::kSessionQuery, kSessionColumns,
                        V{Session(9, 90, "B", "SQL Window"), Session(5, 50, "B", "SQL Window"), Session(11, 110, "A", ""),
                          Session(7, 70, "A", "Sondrel")});
        Answers(clsTableNK::kEventQuery, QStringList{"SID", "EVENT", "T"},
                {V{{5, kIdle, 100}, {13, kLock, 5}, {5, kLock, 10}, {7, kIdle, 50}}, V{{5, kIdle, 160}, {7, kIdle, 40}, {7, kLock, 30}},
                 V{{7, kIdle, 45}}});
        Answers(clsTableNK::kStatQuery, QStringList{"SID", "STATISTIC#", "VALUE"},
                {V{{5, 10, 3}, {5, 7, 20}, {5, 9, 4}, {7, 7, 1}}, V{{5, 7, 30}, {5, 10, 8}, {7, 7, 2}}});
        ASSERT_TRUE(Start());
        t.SetMax(2);
        ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    }
    // The first answer, then one per later load (the last again and again).
    void Answers(const QString& sql, const QStringList& columns, const QVector<V>& loads)
    {
        driver->OnQuery(sql, columns, loads.value(0));
        for (int i = 1; i < loads.size(); ++i) {
            ScriptedDriver::Reply& r = driver->Then(sql);
            for (const QString& c : columns)
                r.columns << ScriptedDriver::Column(c);
            r.rows = loads[i];
        }
    }
    QStringList Sids()
    {
        QStringList out;
        for (int i = 0; i < t.GetNumSess(); ++i)
            out << t.GetSValue(i, 0);
        return out;
    }
    clsTableNK t;
};

QStringList Children(QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QTreeWidgetItem* Top(ucSession& c, const QString& text)
{
    const auto found = c.TreeObject->findItems(text, Qt::MatchExactly);
    return found.value(0);
}

} // namespace

TEST_F(SessionCounters, RingLookupsSerialsAndGrowthOverThreeLoads)
{
    EXPECT_EQ(t.GetValueD(5, "7", 1, true, 1), 0) << "nothing before the first load";
    EXPECT_EQ(t.GetStatNameIdx("user commits"), 9);
    EXPECT_EQ(t.GetStatNameIdx("User Commits"), -1);
    driver->ClearCalls();
    t.LoadRec(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    EXPECT_EQ(driver->Statements(), QStringList({clsTableNK::kSessionQuery, clsTableNK::kEventQuery, clsTableNK::kStatQuery}));
    EXPECT_EQ(t.pE, 1);
    EXPECT_EQ(t.pS, -1);
    EXPECT_EQ(t.GetNumItems(0, 0), 0) << "column 0 waits for the first wrap";
    EXPECT_EQ(Sids(), QStringList({"5", "7", "9", "11"}));
    // Items by (sid, key): statistic numbers numerically, 9 before 10.
    QStringList keys;
    for (int i = 0; i < t.GetNumItems(1, 1); ++i)
        keys << t.GetSID(1, QString::number(i), 1) + ":" + t.GetKey(1, QString::number(i), 1);
    EXPECT_EQ(keys, QStringList({"5:7", "5:9", "5:10", "7:7"}));
    EXPECT_EQ(t.GetSerial(1, "3", 1), "70");
    EXPECT_EQ(t.GetKey(1, "3", 0), kLock);
    EXPECT_EQ(t.GetSerial(1, "3", 0), "0") << "sid 13 is no session of the load";
    EXPECT_EQ(t.GetValueD(5, kIdle, 1, false, 0), 100);
    EXPECT_EQ(t.GetValueD(5, kIdle, 1, true, 0), 0) << "no growth from one sample";

    t.LoadRec();
    EXPECT_EQ(t.pE, 2);
    EXPECT_EQ(t.GetValueD(5, kIdle, 2, true, 0), 60);
    EXPECT_EQ(t.GetValueD(7, kIdle, 2, true, 0), -10) << "a reused SID grows negatively, as it comes";
    EXPECT_EQ(t.GetValueD(5, kLock, 2, true, 0), -10) << "an item gone counts as 0";
    EXPECT_EQ(t.GetValueD(5, "10", 2, true, 1), 5);

    t.LoadRec();
    EXPECT_EQ(t.pE, 0);
    EXPECT_EQ(t.pS, 1);
    EXPECT_EQ(t.GetNumItems(0, 0), 1);
    EXPECT_EQ(t.GetValueD(7, kIdle, 0, true, 0), 5) << "column 0 against column 2 once wrapped";
    EXPECT_EQ(t.GetValueD(7, kIdle, 0, false, 0), 45) << "a list of one item is found";
    std::vector<int> pass;
    t.ResetCounter();
    do {
        t.NextCounter();
        pass.push_back(t.GetCounter());
    } while (!t.LastOfCounter());
    EXPECT_EQ(pass, (std::vector<int>{2, 0}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
}

// The exchange loop orders two sessions of one user as it leaves them, not as they came.
TEST_F(SessionCounters, SessionsSortByAFieldWithTheExchangeLoop)
{
    t.LoadRec();
    EXPECT_EQ(t.GetSValue(0, 1), "50");
    EXPECT_EQ(t.GetSValue(0, 12), "");
    t.SortSession(2);
    EXPECT_EQ(Sids(), QStringList({"7", "11", "9", "5"}));
    EXPECT_FALSE(t.CompSess(0, 1, 10));
    EXPECT_TRUE(clsTableNK::CompKey("9", "10"));
    EXPECT_FALSE(clsTableNK::CompKey("10", "9"));
    EXPECT_TRUE(clsTableNK::CompKey("ab", "b"));
}

// A server that reports session events under the SID before: the query asks for sid+1.
TEST_F(SessionCounters, OldReleasesReadSessionEventsOneSidOn)
{
    driver->SetBanner("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0");
    w.reset();
    ASSERT_TRUE(Start());
    driver->OnQuery(clsTableNK::kEventQuery92, QStringList{"SID", "EVENT", "T"}, V{{9, kIdle, 12}});
    clsTableNK old;
    old.SetMax(3);
    EXPECT_EQ(old.dbVersion, "9.2.0.1.0");
    driver->ClearCalls();
    old.LoadRec();
    EXPECT_EQ(driver->Statements().value(1), "select sid+1, event, time_waited from v$session_event");
    EXPECT_EQ(old.GetSerial(1, "0", 0), "90");
}

// A failed session query moves nothing; a failure later in the load is shown too.
TEST_F(SessionCounters, AFailedSessionQueryLeavesTheRingWhereItWas)
{
    t.LoadRec();
    driver->OnError(clsTableNK::kSessionQuery, 942, "table or view does not exist");
    t.LoadRec();
    EXPECT_EQ(t.pE, 1);
    ASSERT_EQ(dialogs.shown.size(), 1) << Shown(dialogs);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(t.GetNumSess(), 4);
    EXPECT_FALSE(gPerfDynaset);
}

// The tree lists each level once, groups by a field and leaves empty fields out; the pies
// show one session each, from its waits by class and its CPU.
TEST_F(SessionCounters, TreeGroupsSessionsAndPiesShowEachSessionsWaits)
{
    t.LoadRec();
    t.LoadRec();
    gSessTable = std::make_unique<clsTableNK>(std::move(t));
    ucSession c;
    c.InitCotrols();
    QTreeWidgetItem* byUser = Top(c, "By User");
    ASSERT_TRUE(byUser);
    EXPECT_EQ(Children(byUser), QStringList{"Loading ..."});
    byUser->setExpanded(true);
    EXPECT_EQ(Children(byUser), QStringList({"A", "B"}));
    byUser->setExpanded(false);
    byUser->setExpanded(true);
    EXPECT_EQ(Children(byUser), QStringList({"A", "B"}));
    QTreeWidgetItem* b = byUser->child(1);
    EXPECT_EQ(b->data(0, Qt::UserRole).toString(), "u-B");
    b->setExpanded(true);
    EXPECT_EQ(Children(b), QStringList({"5 B@host1", "9 B@host1"}));
    EXPECT_EQ(b->child(0)->data(0, Qt::UserRole).toString(), "u-B-5");
    QTreeWidgetItem* byModule = Top(c, "By Module");
    byModule->setExpanded(true);
    EXPECT_EQ(Children(byModule), QStringList({"SQL Window", "Sondrel"}));
    QTreeWidgetItem* all = Top(c, "All Session");
    all->setExpanded(true);
    EXPECT_EQ(Children(all).size(), 4);

    c.Refresh();
    EXPECT_EQ(c.MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(c.MSFlexGrid1->TextMatrix(0, 0), "19.0.0.0.0");
    EXPECT_EQ(c.MSFlexGrid1->TextMatrix(2, 2), "10");
    EXPECT_EQ(c.MSFlexGrid1->TextMatrix(2, 4), "5");
    const ChartModel& m = c.vChartSessWait->Model();
    EXPECT_EQ(m.mode, 4);
    EXPECT_EQ(m.numdata, 2) << "sessions 5 and 7 waited; 9 and 11 get no pie";
    EXPECT_EQ(m.colLabel, QVariantList({"5", "7"}));
    // The shipped classes: CPU is shown, idle waits are not.
    const int idle = gEventClassIdx.value(FindSortedText(gEventNames, gEventCount, kIdle)).toInt();
    ASSERT_EQ(gWaitClassNames[13], "Using CPU");
    EXPECT_EQ(m.chartValues.At(13, 0), 10) << "session 5's CPU since the sample before";
    EXPECT_EQ(m.chartValues.At(13, 1), 1);
    EXPECT_EQ(m.chartValues.At(1, 1), 30) << "session 7's lock wait is an Application wait";
    EXPECT_EQ(gWaitClassEnabled[idle], "0");
    EXPECT_EQ(m.chartValues.At(idle, 0), 0);
    gSessTable.reset();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
}
