// The monitor's Current Session view on the scripted driver: both forms of the list with
// their states, counts and cells, and the detail pane's grids, samples, pies and bars.
#include "QueryViewsFixture.h"

#include "common/Versions.h"
#include "monitor/bars/ucHRTBar.h"
#include "monitor/sessions/AshGroup.h"
#include "monitor/sessions/SessPerfSql.h"
#include "monitor/views/ucSessGeneral.h"
#include "monitor/views/ucSessPerf.h"

#include <QTabBar>

namespace {

using V = QVector<QVector<OraValue>>;

const QStringList kListNames{"SID", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT", "VALUE"};
const QStringList kGeneralNames{"SID",     "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE",   "ACTION",
                                "STATUS",  "SERVER",  "LOGON_TIME", "EVENT", "WAIT_TIME", "LOCKWAIT", "SQL_ADDRESS"};

class SessionView : public ScriptedQueryViews {
protected:
    ucSessPerf* view() { return views.sessions; }
    FlexGrid* list() { return views.sessions->ucHMBar1->GetFlex(); }
    ucSessGeneral* pane() { return views.sessions->ucSessGeneral1; }
    QString InOracle() { return SessPerfSql::InOracle(SessPerfSql::IdleEventLiterals(), GetRDBMSVersion(w->RunSQL().SQLoraDatabase)); }
    void AnswerSession(const QString& lockwait, double waitTime, const V& stats, const V& events)
    {
        driver->OnQuery(SessPerfSql::General(), kGeneralNames,
                        V{{12, 7, "DEMO", "host", "trelvic", "SQL Window", OraValue(), "ACTIVE", "DEDICATED",
                           "2024-01-31 14:00:00", "enq: TX - row lock contention", waitTime,
                           lockwait.isEmpty() ? OraValue() : OraValue(lockwait), "00000000DEADBEEF"}});
        driver->OnQuery(SessPerfSql::SessionStats(), QStringList{"STATISTIC#", "VALUE"}, stats);
        driver->OnQuery(SessPerfSql::SessionEvents(), QStringList{"EVENT#", "TIME_WAITED"}, events);
        driver->OnQuery(SessPerfSql::CurrentSqlText(), QStringList{"SQL_TEXT"},
                        V{{"UPDATE EMPLOYEES SET SAL"}, {"ARY = SALARY WHERE EMP_ID = 104"}});
    }
};

} // namespace

TEST_F(SessionView, BothFormsListTheSessionsWithTheirStatesAndCounts)
{
    ASSERT_TRUE(StartViews());
    // Before any load: the legend's words, and Session Detail does nothing.
    EXPECT_EQ(view()->lbStatus[0]->text(), "Active");
    EXPECT_EQ(view()->lbStatus[2]->text(), "Locked");
    driver->ClearCalls();
    view()->ButtonClick("refreshlower");
    EXPECT_TRUE(driver->Statements().isEmpty());

    const V rows{{10, "SYSTEM", "host", "halvane", OraValue(), OraValue(), "ACTIVE", OraValue(), 250},
                 {11, "DEMO", "host", "trelvic", "SQL Window", OraValue(), "INACTIVE", OraValue(), 0},
                 {12, "DEMO", "host", "trelvic", "SQL Window", OraValue(), "ACTIVE", "00007FFD00000010", 1234}};
    driver->OnQuery(InOracle(), kListNames, rows);
    view()->ButtonClick("Refresh");
    ASSERT_EQ(CallsOf(InOracle()).size(), 1) << driver->Statements().join("\n").toStdString() << Shown(dialogs);
    EXPECT_EQ(States(list()), QList<qint64>({0, 1, 2}));
    EXPECT_EQ(Column(list(), 1), QStringList({"10", "11", "12"}));
    EXPECT_EQ(Column(list(), 7), QStringList({"ACTIVE", "INACTIVE", "LOCKED"}));
    EXPECT_EQ(Column(list(), 8), QStringList({"[000:00:02.50]", "[000:00:00.00]", "[000:00:12.34]"}));
    EXPECT_EQ(list()->TextMatrix(0, 8), "IN-ORACLE");
    EXPECT_EQ(view()->lbStatus[0]->text() + view()->lbStatus[1]->text() + view()->lbStatus[2]->text(), "111");
    EXPECT_EQ(view()->SelectedRow(), 1);

    // The SID form keeps the server's STATUS of a locked session and has no times.
    driver->OnQuery(SessPerfSql::BySid(), kListNames.mid(0, 8), V{rows[0].mid(0, 8), rows[2].mid(0, 8)});
    view()->ButtonClick("RefreshSID");
    EXPECT_EQ(States(list()), QList<qint64>({0, 2}));
    EXPECT_EQ(Column(list(), 7), QStringList({"ACTIVE", "ACTIVE"}));
    EXPECT_EQ(Column(list(), 8), QStringList({"[000:000:000]", "[000:000:000]"}));
    EXPECT_EQ(list()->ColWidth(9), qMax(1000, list()->ColWidth(9)));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);

    // No rows: all three counts 0.
    driver->OnQuery(SessPerfSql::BySid(), kListNames.mid(0, 8), V{});
    view()->ButtonClick("RefreshSID");
    EXPECT_EQ(list()->Rows(), 1);
    EXPECT_EQ(view()->lbStatus[0]->text() + view()->lbStatus[1]->text() + view()->lbStatus[2]->text(), "000");
    // A refused statement keeps the list and says why.
    driver->OnQuery(InOracle(), kListNames, rows);
    view()->ButtonClick("Refresh");
    driver->OnError(InOracle(), 942, "ORA-00942: table or view does not exist");
    view()->ButtonClick("Refresh");
    EXPECT_EQ(list()->Rows(), 4);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-00942"));
}

TEST_F(SessionView, AClickShowsTheSessionAndASecondLoadShowsWhatChanged)
{
    // The event names come in no order of their numbers: each is kept under its own.
    driver->OnQuery(SessPerfSql::EventNames(), QStringList{"A", "B"},
                    V{{1, "SQL*Net message from client"}, {0, "enq: TX - row lock contention"}});
    driver->OnQuery(SessPerfSql::StatNames(), QStringList{"A", "B"},
                    V{{0, "logons cumulative"}, {1, "user commits"}, {2, "CPU used by this session"}, {4, "execute count"}});
    ASSERT_TRUE(StartViews());
    driver->OnQuery(InOracle(), kListNames,
                    V{{12, "DEMO", "host", "trelvic", "SQL Window", OraValue(), "ACTIVE", "00007FFD00000010", 1234}});
    view()->ButtonClick("Refresh");
    // The monitor's name tables: statistics 0, 1 and 4, events 0 (a lock) and 1 (idle).
    AnswerSession("00007FFD00000010", -1, V{{4, 100}, {1, 3}, {2, 40}}, V{{0, 300}, {1, 9000}});
    driver->ClearCalls();
    view()->ListClick(1, 2);
    ASSERT_EQ(CallsOf(SessPerfSql::General()).size(), 1) << Shown(dialogs);
    EXPECT_EQ(CallsOf(SessPerfSql::General())[0].Bound("ssid").ToInvariantString(), "12");
    FlexGrid* d = pane()->msfD;
    EXPECT_EQ(d->TextMatrix(1, 1), "12");
    EXPECT_EQ(d->TextMatrix(8, 0), "STATUS");
    EXPECT_EQ(d->TextMatrix(8, 1), "LOCKED");
    EXPECT_EQ(d->TextMatrix(11, 1), "enq: TX - row lock contention");
    EXPECT_EQ(d->TextMatrix(12, 1), "000:00:00.00"); // a wait time of 0 or less
    EXPECT_EQ(pane()->StatementAddress(), "00000000DEADBEEF");
    // The pies: the CPU statistic in "Using CPU", the lock in its class, the idle wait in its own.
    const AshGroup::Classes classes = AshGroup::Classes::FromGlobals();
    const QVector<double> total = pane()->ClassTimes(SessSamples::Total);
    EXPECT_EQ(total.value(classes.CpuClass()), 40);
    EXPECT_EQ(total.value(classes.ClassOf("enq: TX - row lock contention")), 300);
    // The statistics of sess_stat.xml the server has, in the file's order; "Last" 0 on the first load.
    FlexGrid* s = pane()->msfS;
    EXPECT_EQ(Column(s, 0), QStringList({"logons cumulative", "user commits", "execute count"}));
    EXPECT_EQ(Column(s, 2), QStringList({"0", "3", "100"}));
    EXPECT_EQ(Column(s, 1), QStringList({"0", "0", "0"}));
    // "Last" is selected at start: nothing changed yet, no bars. The totals: idle events left out.
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->Rows(), 1);
    pane()->tabTotal->setCurrentIndex(0);
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->Rows(), 2);
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->TextMatrix(1, 0), "enq: TX - row lock contention");
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->TextMatrix(1, 1), "000:00:03.00");
    pane()->tabTotal->setCurrentIndex(1);

    // The same session again: the change since the first load; a counter that went back reads 0.
    AnswerSession("", 150, V{{4, 160}, {1, 2}, {2, 45}}, V{{0, 350}});
    view()->ButtonClick("refreshlower");
    EXPECT_EQ(Column(s, 1), QStringList({"0", "0", "60"}));
    EXPECT_EQ(pane()->ClassTimes(SessSamples::Last).value(classes.CpuClass()), 5);
    EXPECT_EQ(Column(s, 2), QStringList({"0", "2", "160"}));
    EXPECT_EQ(d->TextMatrix(8, 1), "ACTIVE");
    EXPECT_EQ(d->TextMatrix(12, 1), "000:00:01.50");
    // The bars of the last change: the lock wait's 50 hundredths.
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->Rows(), 2);
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->TextMatrix(1, 0), "enq: TX - row lock contention");
    EXPECT_EQ(pane()->ucHRTBarEvent->GetFlex()->TextMatrix(1, 1), "000:00:00.50");
    EXPECT_EQ(pane()->rtbSyntaxPF1->Text(), "UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 104");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);

    // A session that has gone: told, and the general grid and address emptied.
    driver->OnQuery(SessPerfSql::General(), kGeneralNames, V{});
    pane()->Refresh("99");
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "Session 99 not found !");
    EXPECT_EQ(d->TextMatrix(1, 1), "");
    EXPECT_TRUE(pane()->StatementAddress().isEmpty());
    EXPECT_EQ(pane()->ShownLast(), 99);
}
