// The Top SQL window's views and widgets on the demo instance: statements run show in the
// list with their counts, a statement another program ran counts once with both programs'
// runs, a statement's cached plan is its EXPLAIN PLAN, and the panel's pages show it.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/plan/ucPlan.h"
#include "dba/topsql/PlanStatSql.h"
#include "dba/topsql/SqlAreaFetch.h"
#include "dba/topsql/TuningStandIn.h"
#include "dba/topsql/SqlFigures.h"
#include "dba/topsql/frmSQLAdv.h"
#include "dba/topsql/frmSQLDetails.h"
#include "dba/topsql/frmTopSQL.h"
#include "dba/topsql/ucPlanStat.h"
#include "dba/topsql/ucSQLAdv.h"
#include "dba/topsql/ucSQLDetails.h"
#include "dba/topsql/ucTopSQLList.h"
#include "ora/OraCallMutex.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/OutlivingThreads.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/FreedSession.h"
#include "support/ora/HeldSession.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A statement text no other test runs.
QString Tagged(const QString& sql)
{
    return sql + " AND 'T" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper() + "' IS NOT NULL";
}

QString Join()
{
    return Tagged("SELECT e.LAST_NAME, d.NAME FROM EMPLOYEES e, DEPARTMENTS d"
                  " WHERE e.DEPT_ID = d.DEPT_ID");
}

QString Quoted(QString s)
{
    return "'" + s.replace("'", "''") + "'";
}

// Waits (a publisher writes once a second) until the query gives what is wanted.
QStringList RowsOnceThey(const OraDatabasePtr& db, const QString& sql, const std::function<bool(const QStringList&)>& want)
{
    QStringList rows;
    WaitFor([&] { return want(rows = Rows(db, sql)); }, 30000);
    return rows;
}

class TopSqlDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        sys = Logon("system/manager");
        demo = Logon("demo/demo");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // Bound, so that the query's own text does not hold the statement's.
    QString AddressOf(const QString& sql)
    {
        return SqlAreaFetch::Run(sys, "SELECT ADDRESS FROM V$SQLAREA WHERE SQL_TEXT = :sqltext", {{"sqltext", sql}}).rows.value(0).value(0);
    }
    // The Top SQL window as SYSTEM on DEMO, shown; nothing when the logon failed.
    frmTopSQL* ShownWindow()
    {
        auto* w = new frmTopSQL;
        if (w->Loaddb("DEMO", "SYSTEM", "manager") != "") {
            delete w;
            return nullptr;
        }
        w->resize(1400, 900);
        w->Show();
        return w;
    }

    RecordingDialogs dialogs;
    OraDatabasePtr sys, demo;
};

TEST_F(TopSqlDemo, StatementsRunShowInTheListWithTheirCounts)
{
    const QString join = Join();
    for (int i = 0; i < 3; ++i)
        Rows(demo, join);
    const QString update = Tagged("UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 100");
    demo->ExecuteSQL(update);
    demo->ExecuteSQL("ROLLBACK");

    ucTopSQLList list;
    list.oraDatabase = sys;
    list.InitObjects();
    EXPECT_EQ(list.TabStrip1()->count(), 14);
    list.InitObjects(); // nothing twice
    EXPECT_EQ(list.TabStrip1()->count(), 14);
    list.SetSearch("  " + join.section("'", 1, 1).toLower() + " ");
    list.Refresh();
    list.WaitForRefresh();
    ucMyGrid3* g = list.Grid();
    ASSERT_EQ(g->rows(), 1) << dialogs.shown.size();
    EXPECT_EQ(g->TextMatrix(0, 3), "Executions");
    EXPECT_EQ(g->TextMatrix(1, 2), join);
    EXPECT_EQ(g->TextMatrix(1, 3), "3");
    // Its share of every statement's executions, the search notwithstanding.
    const double pct = QLocale().toDouble(g->TextMatrix(1, 4));
    EXPECT_GT(pct, 0);
    EXPECT_LT(pct, 100);
    EXPECT_EQ(g->RowData(1), int(TopSqlQuery::Classify(pct)));
    EXPECT_EQ(list.SQLAddress(), AddressOf(join));
    EXPECT_EQ(list.StatusCount(0)->text().toInt() + list.StatusCount(1)->text().toInt() + list.StatusCount(2)->text().toInt(), 1);
    EXPECT_EQ(sys->Parameters().Find("sqlsearch"), nullptr); // the search's bind goes after the fill

    // Every measure's statement runs on the instance.
    for (int t = 0; t < list.TabStrip1()->count(); ++t) {
        list.ChooseTab(list.TabStrip1()->tabData(t).toString());
        list.WaitForRefresh();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << list.TabStrip1()->tabData(t).toString().toStdString() << ": "
                                             << dialogs.Last().text.toStdString();
        EXPECT_EQ(g->rows(), 1);
        EXPECT_GE(g->ColWidth(3), g->Grid()->header()->sectionSizeHint(2)) << "the header is cut";
    }
    list.SetSearch("");
    list.ChooseTop("t50");
    list.WaitForRefresh();
    EXPECT_GT(g->rows(), 1);
    EXPECT_LE(g->rows(), 50);
    // The update is there with its own count.
    list.SetSearch(update.section("'", 1, 1));
    list.ChooseTab("Executions");
    list.WaitForRefresh();
    ASSERT_EQ(g->rows(), 1);
    EXPECT_EQ(g->TextMatrix(1, 2), update);
    EXPECT_EQ(g->TextMatrix(1, 3), "1");
}

TEST_F(TopSqlDemo, AStatementOfTwoProgramsCountsOnceWithBothRunsAndHasItsPlan)
{
    if (DemoPeer::ServeIfPeer())
        return;
    const QString join = Join();
    DemoPeer peer;
    ASSERT_TRUE(peer.Logon().ok);
    // Once in each program: neither has parsed it twice.
    EXPECT_TRUE(peer.Call("repeat 1 " + join).ok);
    Rows(demo, join);
    const QString sql = "SELECT EXECUTIONS FROM V$SQLAREA WHERE SQL_TEXT = " + Quoted(join);
    EXPECT_EQ(RowsOnceThey(sys, sql, [](const QStringList& r) { return r == QStringList{"2"}; }), QStringList{"2"});
    EXPECT_EQ(Rows(sys, "SELECT CHILD_NUMBER, EXECUTIONS, PARSING_SCHEMA_NAME FROM V$SQL WHERE SQL_TEXT = " + Quoted(join)),
              QStringList{"0|2|DEMO"});
    const QString address = AddressOf(join);
    const QString planned = "SELECT count(*) FROM V$SQL_PLAN WHERE ADDRESS = '" + address + "'";
    EXPECT_NE(Rows(sys, planned), QStringList{"0"});
    EXPECT_NE(Rows(sys, "SELECT PLAN_HASH_VALUE FROM V$SQLAREA WHERE ADDRESS = '" + address + "'"), QStringList{"0"});
    // The other program shows the same plan.
    const DemoPeer::Answer there = peer.Call("rows SELECT PLAN_HASH_VALUE FROM V$SQLAREA WHERE ADDRESS = '" + address + "'");
    EXPECT_EQ(there.text.trimmed(), Rows(sys, "SELECT PLAN_HASH_VALUE FROM V$SQLAREA WHERE ADDRESS = '" + address + "'").value(0));
    peer.Exit();
}

TEST_F(TopSqlDemo, TheCachedPlanIsTheStatementsExplainPlan)
{
    const QString join = Join();
    Rows(demo, join);
    const QString address = AddressOf(join);
    ASSERT_FALSE(address.isEmpty());
    const QString figures = "SELECT EXECUTIONS, PARSE_CALLS, BUFFER_GETS, CPU_TIME, ELAPSED_TIME, LAST_ACTIVE_TIME"
                            " FROM V$SQLAREA WHERE ADDRESS = '" + address + "'";
    const QStringList before = Rows(sys, figures);
    demo->ExecuteSQL("EXPLAIN PLAN SET STATEMENT_ID = 'topsql' FOR " + join);
    const QString columns = "ID, PARENT_ID, DEPTH, POSITION, OPERATION, OPTIONS, OBJECT_OWNER, OBJECT_NAME, OPTIMIZER,"
                            " COST, CARDINALITY, ACCESS_PREDICATES, FILTER_PREDICATES";
    const QStringList explained = Rows(demo, "SELECT " + columns + " FROM PLAN_TABLE WHERE STATEMENT_ID = 'topsql' ORDER BY ID");
    // Run once, by DEMO; planned as SYSTEM reads the plan, with DEMO's names.
    const QStringList cached = Rows(sys, "SELECT " + columns + " FROM V$SQL_PLAN WHERE ADDRESS = '" + address + "' ORDER BY ID");
    ASSERT_GE(explained.size(), 3);
    EXPECT_EQ(cached, explained);
    // Making the plan is no run of the statement.
    EXPECT_EQ(Rows(sys, figures), before);

    Rows(demo, join);
    // The root line holds the statement's figures, the lines below none.
    const QStringList stats = Rows(sys, "SELECT OPERATION_ID, EXECUTIONS, OUTPUT_ROWS, LAST_OUTPUT_ROWS, CR_BUFFER_GETS,"
                                        " ELAPSED_TIME FROM V$SQL_PLAN_STATISTICS WHERE ADDRESS = '" + address + "' ORDER BY OPERATION_ID");
    ASSERT_EQ(stats.size(), explained.size());
    const QStringList area = Rows(sys, "SELECT EXECUTIONS, ROWS_PROCESSED, BUFFER_GETS, ELAPSED_TIME FROM V$SQLAREA WHERE ADDRESS = '" + address + "'");
    const QStringList a = area.value(0).split('|');
    // Both runs read the same rows: the last one's are half of all.
    EXPECT_EQ(stats[0], QStringList({"0", a[0], a[1], QString::number(a[1].toLongLong() / 2), a[2], a[3]}).join('|'));
    EXPECT_EQ(stats[1], "1|||||");

    // What the plan statistics tab reads: every line paired with its own figures.
    const SqlAreaFetch f = SqlAreaFetch::Run(sys, PlanStatSql::Query(false), {{"stid", address}});
    ASSERT_FALSE(f.failed) << f.error.toStdString();
    ASSERT_EQ(f.rows.size(), explained.size());
    ucPlanStat stat;
    QString error;
    ASSERT_TRUE(stat.Fill(f, error)) << error.toStdString();
    const SqlAreaFetch last = SqlAreaFetch::Run(sys, PlanStatSql::Query(true), {{"stid", address}});
    ASSERT_FALSE(last.failed) << last.error.toStdString();
    EXPECT_EQ(last.rows.size(), f.rows.size());
}

TEST_F(TopSqlDemo, EveryStatementOfTheAreaHasItsPlanAsTheServerPlansIt)
{
    demo->ExecuteSQL("CREATE TABLE " + QString("TS_MERGE_SRC") + " (ID NUMBER PRIMARY KEY, V NUMBER)");
    struct Drop {
        OraDatabasePtr db;
        ~Drop() { db->ExecuteSQL("DROP TABLE TS_MERGE_SRC"); }
    } drop{demo};
    demo->ExecuteSQL("INSERT INTO TS_MERGE_SRC VALUES (100, 1)");
    const QString tag = Tagged("1 = 1").section("AND ", 1);
    struct Case {
        QString sql;
        QStringList operations; // OPERATION OPTIONS OBJECT_NAME, by ID
    };
    const QVector<Case> cases = {
        {"MERGE INTO EMPLOYEES e USING TS_MERGE_SRC s ON (e.EMP_ID = s.ID AND " + tag + ")"
         " WHEN MATCHED THEN UPDATE SET e.SALARY = e.SALARY",
         {"MERGE STATEMENT||", "MERGE||EMPLOYEES", "VIEW||", "NESTED LOOPS||"}},
        {"MERGE INTO EMPLOYEES e USING TS_MERGE_SRC s ON (e.EMP_ID = s.ID AND " + tag + ")"
         " WHEN MATCHED THEN UPDATE SET e.SALARY = e.SALARY WHEN NOT MATCHED THEN INSERT (EMP_ID) VALUES (s.ID)",
         {"MERGE STATEMENT||", "MERGE||EMPLOYEES", "VIEW||", "NESTED LOOPS|OUTER|"}},
        {"UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 100 AND " + tag, {"UPDATE STATEMENT||", "UPDATE||EMPLOYEES"}},
        {"DELETE FROM EMPLOYEES WHERE EMP_ID = -1 AND " + tag, {"DELETE STATEMENT||", "DELETE||EMPLOYEES"}},
    };
    for (const Case& c : cases) {
        demo->ExecuteSQL(c.sql);
        demo->ExecuteSQL("ROLLBACK");
        const QString address = AddressOf(c.sql);
        ASSERT_FALSE(address.isEmpty()) << c.sql.toStdString();
        const QStringList lines = Rows(sys, "SELECT OPERATION, OPTIONS, OBJECT_NAME FROM V$SQL_PLAN WHERE ADDRESS = '" + address
                                                + "' ORDER BY ID");
        ASSERT_GE(lines.size(), c.operations.size()) << c.sql.toStdString();
        EXPECT_EQ(lines.mid(0, c.operations.size()), c.operations) << c.sql.toStdString() << "\n" << lines.join('\n').toStdString();
        if (c.sql.startsWith("MERGE")) {
            // Both tables below the join, the source first.
            EXPECT_TRUE(lines.join('\n').contains("TS_MERGE_SRC")) << lines.join('\n').toStdString();
            // EXPLAIN PLAN gives the same lines.
            demo->ExecuteSQL("EXPLAIN PLAN SET STATEMENT_ID = 'tsmerge' FOR " + c.sql);
            EXPECT_EQ(Rows(demo, "SELECT OPERATION, OPTIONS, OBJECT_NAME FROM PLAN_TABLE WHERE STATEMENT_ID = 'tsmerge' ORDER BY ID"),
                      lines);
            demo->ExecuteSQL("DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = 'tsmerge'");
        }
    }
    // Every statement V$SQL holds that is a query, DML or MERGE has plan lines; a block has none.
    const QStringList unplanned = Rows(sys, "SELECT SQL_TEXT FROM V$SQL s WHERE COMMAND_TYPE IN (2, 3, 6, 7, 189)"
                                            " AND NOT EXISTS (SELECT 1 FROM V$SQL_PLAN p WHERE p.ADDRESS = s.ADDRESS)"
                                            " AND SQL_TEXT LIKE '%" + tag.section("'", 1, 1) + "%'");
    EXPECT_TRUE(unplanned.isEmpty()) << unplanned.join('\n').toStdString();
}

TEST_F(TopSqlDemo, TheTextKeepsItsLineBreaksOnlyInTheViewWithNewlines)
{
    const QString sql = Tagged("SELECT LAST_NAME\nFROM EMPLOYEES\n\tWHERE EMP_ID > 100");
    Rows(demo, sql);
    const QString address = AddressOf(sql);
    const QString withBreaks = Rows(sys, "SELECT SQL_TEXT FROM V$SQLTEXT_WITH_NEWLINES WHERE ADDRESS = '" + address + "' ORDER BY PIECE").join("");
    const QString plain = Rows(sys, "SELECT SQL_TEXT FROM V$SQLTEXT WHERE ADDRESS = '" + address + "' ORDER BY PIECE").join("");
    EXPECT_EQ(withBreaks, sql);
    EXPECT_EQ(plain, QString(sql).replace('\n', ' ').replace('\t', ' '));
    EXPECT_EQ(Rows(sys, "SELECT MAX(LENGTH(SQL_TEXT)) FROM V$SQLTEXT_WITH_NEWLINES WHERE ADDRESS = '" + address + "'"),
              QStringList{"64"});
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM V$PARAMETER WHERE NAME = 'optimizer_mode'"), QStringList{"ALL_ROWS"});
}

TEST_F(TopSqlDemo, ThePanelShowsTheStatementOnEachTab)
{
    const QString join = Join();
    for (int i = 0; i < 3; ++i)
        Rows(demo, join);
    const QString address = AddressOf(join);
    ucSQLDetails panel;
    panel.resize(1200, 600);
    panel.oraDatabase = sys;
    panel.InitControl();
    EXPECT_EQ(panel.ServerMajorVersion(), 19);
    panel.Refresh(address);
    panel.WaitForLoad();
    EXPECT_EQ(panel.Figure("Address"), address);
    EXPECT_EQ(panel.Figure("Optimizer Mode"), "ALL_ROWS");
    EXPECT_EQ(panel.Figure("Executions"), "3");
    EXPECT_EQ(panel.Figure("Executions", true), "");
    const qint64 rows = Rows(demo, "SELECT count(*) FROM (" + join + ")").value(0).toLongLong();
    EXPECT_EQ(panel.Figure("Rows"), QLocale().toString(rows * 3));
    EXPECT_EQ(panel.Figure("Rows", true), QLocale().toString(double(rows), 'f', 2));
    EXPECT_TRUE(panel.Figure("CPU").contains(':'));
    EXPECT_TRUE(panel.rtCM1()->Text().startsWith("--- Formatted by Trelvic --- \r\n"));
    panel.chkFormat()->setChecked(false);
    panel.ChooseTab("General");
    panel.WaitForLoad();
    EXPECT_EQ(panel.rtCM1()->Text(), join);

    panel.ChooseTab("PlanStat");
    panel.WaitForLoad();
    ucMyGrid3* stat = panel.ucPlanStat1()->ucMyPlan();
    ASSERT_GE(stat->rows(), 3);
    EXPECT_EQ(stat->TextMatrix(1, 1), "1");
    EXPECT_EQ(stat->TextMatrix(1, 2), "SELECT STATEMENT");
    EXPECT_EQ(stat->TextMatrix(1, 3), QLocale().toString(rows * 3));
    EXPECT_EQ(stat->TextMatrix(2, 3), ""); // not measured per step
    panel.ChooseTab("PlanStatLast");
    panel.WaitForLoad();
    EXPECT_EQ(stat->TextMatrix(1, 3), QLocale().toString(rows));

    // The plan and the objects it reads come from the worker: the tab returns at once, and
    // a tab chosen meanwhile takes the place of the one on its way, saying so.
    ucMyGrid3* plan = panel.ucPlan1()->ucMyPlan();
    plan->setRows(0);
    panel.ChooseTab("Plan");
    EXPECT_EQ(panel.VisiblePage(), (QWidget*)panel.ucPlan1());
    EXPECT_TRUE(panel.IsBusy());
    EXPECT_EQ(plan->rows(), 0);
    panel.ChooseTab("Statistics");
    EXPECT_EQ(panel.StatusText()->text(), "Loading the object statistics ...");
    panel.WaitForLoad();
    EXPECT_TRUE(panel.StatusText()->text().isEmpty());
    panel.ChooseTab("Plan");
    panel.WaitForLoad();
    ASSERT_GE(plan->rows(), 3);
    EXPECT_EQ(plan->TextMatrix(1, 1).section(' ', 0, 1), "SELECT STATEMENT");
    panel.ChooseTab("Statistics");
    EXPECT_TRUE(panel.StatusText()->text().isEmpty());
    panel.WaitForLoad();
    QStringList tables;
    for (int r = 1; r <= panel.ucPlan1()->msflexTable()->rows(); ++r)
        tables << panel.ucPlan1()->msflexTable()->TextMatrix(r, 2);
    tables.sort();
    EXPECT_EQ(tables, QStringList({"DEPARTMENTS", "EMPLOYEES"}));

    // The demo has no tuning package: the server's own error is the report.
    panel.ChooseTab("Advisor");
    panel.WaitForLoad();
    EXPECT_TRUE(panel.ucSQLAdv1()->txtAdv()->Text().startsWith("ORA-06550")) << panel.ucSQLAdv1()->txtAdv()->Text().toStdString();
    EXPECT_TRUE(panel.ucSQLAdv1()->txtAdv()->Text().contains("PLS-00201"));
    // A tab changed by the keys (no click) shows its page; the advisor chosen again for the
    // statement it advised comes back to the front without running again.
    for (int t = 0; t < panel.TabStrip1()->count(); ++t)
        if (panel.TabStrip1()->tabData(t).toString() == "Plan")
            panel.TabStrip1()->setCurrentIndex(t);
    EXPECT_EQ(panel.VisiblePage(), (QWidget*)panel.ucPlan1());
    panel.ChooseTab("Advisor");
    EXPECT_EQ(panel.VisiblePage(), (QWidget*)panel.ucSQLAdv1());

    // A statement the area does not hold clears the page and says so.
    panel.ChooseTab("General");
    panel.WaitForLoad();
    panel.Refresh("00000000DEADBEEF");
    panel.WaitForLoad();
    EXPECT_EQ(panel.Figure("Executions"), "");
    EXPECT_EQ(panel.rtCM1()->Text(), "");
    EXPECT_TRUE(panel.StatusText()->text().contains("has left the shared SQL area"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

TEST_F(TopSqlDemo, TheWindowShowsTheListsFirstStatementAfterARefresh)
{
    const QString join = Join();
    Rows(demo, join);
    frmTopSQL* w = ShownWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SplitterTopTwips(), 3000);
    EXPECT_EQ(w->List()->Grid()->rows(), 0); // empty until the user refreshes
    w->List()->SetSearch(join.section("'", 1, 1));
    w->List()->Refresh();
    w->List()->WaitForRefresh();
    w->Details()->WaitForLoad();
    EXPECT_EQ(w->Details()->CurrentSQLAddress(), AddressOf(join));
    EXPECT_EQ(w->Details()->Figure("Executions"), "1") << w->List()->Grid()->TextMatrix(1, 2).toStdString() << " / "
                                                       << w->List()->Grid()->TextMatrix(1, 3).toStdString() << " "
                                                       << w->Details()->StatusText()->text().toStdString();

    // The splitter keeps 1000 twips above it and 10 % of the height below.
    w->DragSplitter(-5000);
    EXPECT_EQ(w->SplitterTopTwips(), 1000);
    w->DragSplitter(5000);
    EXPECT_EQ(w->SplitterTopTwips(), int(0.9 * Twips::FromPixelsY(w->height())));
    EXPECT_EQ(w->List()->height(), Twips::ToPixelsY(w->SplitterTopTwips()));

    // A wrong password keeps the window on its connection.
    const OraDatabasePtr before = w->oraDatabase;
    EXPECT_TRUE(w->ReLoaddb("DEMO", "SYSTEM", "wrong").startsWith("Action Failed due to : "));
    EXPECT_EQ(w->oraDatabase, before);
    // Reconnect As: the list and the panel take the window's new connection.
    ASSERT_EQ(w->ReLoaddb("DEMO", "SYSTEM", "manager"), "");
    EXPECT_NE(w->List()->oraDatabase, w->oraDatabase);
    w->ResetSQLConnection();
    EXPECT_EQ(w->List()->oraDatabase, w->oraDatabase);
    EXPECT_EQ(w->Details()->oraDatabase, w->oraDatabase);
    w->close();
}

TEST_F(TopSqlDemo, TheFirstStatementLoadsAlsoWhenTheFillEndsWhileTheWorkerIsWaitedFor)
{
    const QString join = Join();
    Rows(demo, join);
    Rows(demo, join);
    frmTopSQL* w = ShownWindow();
    ASSERT_NE(w, nullptr);
    w->List()->SetSearch(join.section("'", 1, 1));
    w->List()->Refresh();
    // What a dialog opened while the window waits for its worker does: its own event loop
    // delivers the fill's end before the wait has returned and let go of the worker.
    bool ended = false;
    const auto seen = QObject::connect(w->Worker(), &WorkerThread::Finished, w, [&] { ended = true; });
    QMetaObject::invokeMethod(
        w,
        [&] {
            WaitFor([&] { return ended; });
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        },
        Qt::QueuedConnection);
    w->List()->WaitForRefresh();
    QObject::disconnect(seen);
    w->Details()->WaitForLoad();
    EXPECT_EQ(w->Details()->CurrentSQLAddress(), AddressOf(join));
    EXPECT_EQ(w->Details()->Figure("Executions"), "2") << w->Details()->StatusText()->text().toStdString();
    EXPECT_EQ(w->Details()->StatusText()->text(), "");
    w->close();
}

// A refresh and an Enter in the search asked while the list's query runs wait their turn with
// the status saying so, and the list then shows what the last one asked for.
TEST_F(TopSqlDemo, ARefreshAndAnEnterAskedDuringAQueryAreDoneAfterIt)
{
    const QString join = Join();
    Rows(demo, join);
    frmTopSQL* w = ShownWindow();
    ASSERT_NE(w, nullptr);
    ucTopSQLList* list = w->List();
    const QString waiting = "Refreshing when the running query ends ...";
    QStringList statusMeanwhile;
    {
        HeldSession slow(list->oraDatabase->Session());
        list->SetSearch("NO STATEMENT HAS THIS TEXT");
        list->Refresh();
        ASSERT_TRUE(list->IsRefreshing());
        statusMeanwhile << list->StatusText()->text();
        list->Toolbar()->Button("refresh")->click();
        statusMeanwhile << list->StatusText()->text();
        list->SetSearch(join.section("'", 1, 1));
        QTest::keyClick(list->txtSearch(), Qt::Key_Return);
        statusMeanwhile << list->StatusText()->text();
        EXPECT_EQ(list->Grid()->rows(), 0);
    }
    EXPECT_EQ(statusMeanwhile, QStringList({"", waiting, waiting}));
    const auto shown = [&] {
        for (int r = 1; r <= list->Grid()->rows(); ++r)
            if (list->Grid()->TextMatrix(r, 2) == join)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return !list->IsRefreshing() && shown(); }));
    EXPECT_EQ(list->Grid()->rows(), 1);
    EXPECT_EQ(list->StatusText()->text(), "");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    w->close();
}

// Closing the window, or Reconnect As, while its query runs: the query is broken off at once
// instead of being waited for, and what was asked for behind it does not start.
TEST_F(TopSqlDemo, ClosingOrReconnectingWhileAQueryRunsBreaksIt)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "close" : "Reconnect As");
        auto* w = new frmTopSQL;
        ASSERT_EQ(w->Loaddb("DEMO", "SYSTEM", "manager"), "");
        w->resize(1000, 700);
        w->Show();
        const QPointer<frmTopSQL> alive(w);
        const OraDatabasePtr db = w->oraDatabase;
        // A statement of the list that would run for hours, as a refresh on a busy server can.
        auto failure = std::make_shared<QString>();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        w->Worker()->Queue().Post(w->List(), [db, failure, ended] {
            try {
                Rows(db, "select count(*) from employees a, employees b, employees c, employees d,"
                         " employees e, employees f, employees g, employees h");
            } catch (const std::exception& e) {
                *failure = OraError::TextOf(e);
            }
            *ended = true;
        });
        // Behind it, a refresh the user asked for meanwhile.
        w->List()->Refresh();
        QObject timers; // the timers go with the round
        bool ranOn = false;
        QTimer::singleShot(20000, &timers, [&ranOn, db] {
            ranOn = true;
            db->Cancel();
        });
        QString reconnected = "<not yet>";
        QTimer::singleShot(200, &timers, [w, close, &reconnected] {
            if (close)
                w->close();
            else
                reconnected = w->ReLoaddb("DEMO", "SYSTEM", "manager");
        });
        EXPECT_TRUE(WaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return ended->load() && (close ? !alive : reconnected != "<not yet>");
            },
            30000));
        EXPECT_FALSE(ranOn) << "the query was waited for instead of broken off";
        EXPECT_TRUE(failure->startsWith("ORA-01013")) << failure->toStdString();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
        if (!close) {
            EXPECT_EQ(reconnected, "");
            EXPECT_NE(w->oraDatabase, db);
            EXPECT_FALSE(w->List()->IsRefreshing());
            // The window goes on with the new connection.
            w->ResetSQLConnection();
            w->List()->Refresh();
            w->List()->WaitForRefresh();
            EXPECT_GT(w->List()->Grid()->rows(), 0);
            w->close();
            // Gone before the round ends: a window left for later would keep its worker
            // running past the program's end.
            EXPECT_TRUE(WaitFor(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return !alive;
                },
                30000));
        }
        // The session is free again.
        EXPECT_EQ(Rows(db, "select 'x' from dual"), QStringList{"x"});
    }
}

// Closing the window while its query still waits for the session closes it at once, without
// waiting for the server; the query is broken once it runs and the window's session ends.
TEST_F(TopSqlDemo, ClosingDuringAQueryClosesAtOnceThenBreaksItAndEndsTheSession)
{
    auto* w = new frmTopSQL;
    ASSERT_EQ(w->Loaddb("DEMO", "SYSTEM", "manager"), "");
    w->resize(1000, 700);
    w->Show();
    const QPointer<frmTopSQL> alive(w);
    OraDatabasePtr db = w->oraDatabase;
    const QString sid = OwnSid(db);
    auto failure = std::make_shared<QString>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_unique<HeldSession>(db->Session());
    w->Worker()->Queue().Post(w->List(), [db, failure, ended] {
        try {
            Rows(db, "select count(*) from employees a, employees b, employees c, employees d,"
                     " employees e, employees f, employees g, employees h");
        } catch (const std::exception& e) {
            *failure = OraError::TextOf(e);
        }
        *ended = true;
    });
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, 10000));

    w->close();
    EXPECT_FALSE(ended->load()) << "the close waited for the query";
    EXPECT_TRUE(!alive || !alive->isVisible());
    held->Release();
    EXPECT_TRUE(WaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ended->load() && !alive;
        },
        30000));
    EXPECT_TRUE(failure->startsWith("ORA-01013")) << failure->toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    held.reset();
    db.reset();
    EXPECT_EQ(Rows(sys, "SELECT COUNT(*) FROM V$SESSION WHERE SID = " + sid), QStringList{"0"});
}


namespace {
// What a job posted on a window's worker ended with, set before it says it ended.
struct JobEnd {
    QString text = QStringLiteral("<not broken>");
    std::atomic<bool> ended{false};
};
} // namespace

// Each window of the family deleted while what it asked for waits for its session or runs:
// the delete returns at once, the statement is broken off once it runs though nobody is
// there to ask again, its result reaches nothing of the window, and the session is free.
TEST_F(TopSqlDemo, AWindowDeletedWhileItsQueryWaitsOrRunsGoesAtOnceAndItsSessionIsFreed)
{
    const QString hours = "select count(*) from employees a, employees b, employees c, employees d,"
                          " employees e, employees f, employees g, employees h";
    TuningStandIn tuning(sys);
    const QString sql = Tagged("SELECT COUNT(*) FROM EMPLOYEES WHERE 1 = 1");
    Rows(demo, sql);
    const QString address = AddressOf(sql);
    ASSERT_FALSE(address.isEmpty());
    auto look = Logon("system/manager");
    // Whether the session is seen running a statement, as long as it takes.
    const auto seenActive = [&look](const OraDatabasePtr& db) {
        const QString sid = OwnSid(db);
        bool active = false;
        WaitFor([&] {
            return active = active || Rows(look, "SELECT COUNT(*) FROM V$SESSION WHERE STATUS = 'ACTIVE' AND SID = " + sid) == QStringList{"1"};
        }, 120000);
        return active;
    };
    struct Case {
        const char* name;
        // Opens the window and asks for what then waits for the held session, or runs.
        std::function<QWidget*(OraDatabasePtr& db, std::unique_ptr<HeldSession>& held, std::shared_ptr<JobEnd>& failure)> open;
    };
    const Case cases[] = {
        {"Top SQL: a long query and a refresh behind it, the session held",
         [&](OraDatabasePtr& db, std::unique_ptr<HeldSession>& held, std::shared_ptr<JobEnd>& failure) -> QWidget* {
             auto* w = new frmTopSQL;
             EXPECT_EQ(w->Loaddb("DEMO", "SYSTEM", "manager"), "");
             w->resize(1000, 700);
             w->Show();
             w->List()->WaitForRefresh();
             db = w->oraDatabase;
             held = std::make_unique<HeldSession>(db->Session());
             failure = std::make_shared<JobEnd>();
             w->Worker()->Queue().Post(w->List(), [db, failure, hours] {
                 try {
                     Rows(db, hours);
                 } catch (const std::exception& e) {
                     failure->text = OraError::TextOf(e);
                 }
                 failure->ended = true;
             });
             w->List()->Refresh();
             return w;
         }},
        {"the advisor window: a run, the session held",
         [&](OraDatabasePtr& db, std::unique_ptr<HeldSession>& held, std::shared_ptr<JobEnd>&) -> QWidget* {
             db = Logon("system/manager");
             auto* w = new frmSQLAdv;
             w->oraDatabase = db;
             w->show();
             held = std::make_unique<HeldSession>(db->Session());
             EXPECT_TRUE(w->GetAdv(QString(), "7ks9xq0z2a1bc"));
             return w;
         }},
        {"the details window: its advisor tab running",
         [&](OraDatabasePtr& db, std::unique_ptr<HeldSession>&, std::shared_ptr<JobEnd>&) -> QWidget* {
             db = Logon("system/manager");
             auto* w = new frmSQLDetails;
             w->oraDatabase = db;
             w->InitControl();
             w->Load(address);
             w->show();
             w->Panel()->WaitForLoad();
             w->Panel()->ChooseTab("Advisor");
             EXPECT_TRUE(w->Panel()->ucSQLAdv1()->IsRunning());
             EXPECT_TRUE(seenActive(db)) << "the run never started";
             return w;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OraDatabasePtr db;
        std::unique_ptr<HeldSession> held;
        std::shared_ptr<JobEnd> failure;
        QWidget* w = c.open(db, held, failure);
        ASSERT_TRUE(db);
        const bool waiting = held != nullptr;
        if (waiting)
            ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, 10000));
        // Only for a delete that waits: the test must end all the same.
        QObject timers;
        QTimer::singleShot(5000, &timers, [&held] {
            if (held)
                held->Release();
        });
        QTimer::singleShot(15000, &timers, [db] { db->Cancel(); });
        const qint64 took = TimedDelete(w);
        EXPECT_LT(took, 4000) << "the delete waited for the query";
        if (waiting) {
            EXPECT_GT(db->Session()->CallMutex().Waiting(), 0) << "the delete waited for the query";
            held->Release();
        }
        EXPECT_TRUE(FreedWithin(db, 60000)) << "the query went on after the window was deleted";
        if (failure) {
            // The session is free as the statement unwinds, before the job has taken its error.
            EXPECT_TRUE(WaitFor([&] { return failure->ended.load(); }, 30000));
            EXPECT_TRUE(failure->text.startsWith("ORA-01013")) << failure->text.toStdString();
        }
        held.reset();
        Pump(50);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    }
    // The workers ended on their own, not at the program's end.
    EXPECT_TRUE(OutlivingThreads::WaitForAll(std::chrono::seconds(30)));
}

} // namespace

// Opening the SQL details window for another statement while it still reads the one asked for
// before runs no event loop of its own, where the user could open it again: the newer
// statement replaces the one on its way.
TEST_F(TopSqlDemo, TheDetailsWindowOpenedAgainDuringALoadShowsTheNewerStatementWithoutWaiting)
{
    const QString one = "SELECT COUNT(*) FROM EMPLOYEES WHERE 1 = 1";
    const QString two = "SELECT COUNT(*) FROM EMPLOYEES WHERE 2 = 2";
    Rows(demo, one);
    Rows(demo, two);
    const QString first = AddressOf(one), second = AddressOf(two);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    frmSQLDetails w;
    w.oraDatabase = sys;
    w.InitControl();
    bool inInit = false, pumpedInInit = false;
    std::atomic<bool> initDone{false};
    {
        // The first load waits for the session, as behind a slow statement; the session is let
        // go once the window's own thread has opened the window again or waits for the session
        // too (or, failing that, after a while).
        HeldSession slow(sys->Session());
        w.Load(first);
        std::thread releaser([&] {
            for (int i = 0; i < 5000 && !initDone && sys->Session()->CallMutex().Waiting() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            slow.Release();
        });
        QTimer::singleShot(0, [&] { pumpedInInit = inInit; });
        inInit = true;
        w.InitControl();
        inInit = false;
        initDone = true;
        w.Load(second);
        releaser.join();
    }
    w.Panel()->WaitForLoad();
    EXPECT_FALSE(pumpedInInit) << "the window ran events while it waited for the older load";
    EXPECT_EQ(w.Panel()->CurrentSQLAddress(), second);
    EXPECT_EQ(w.Panel()->Figure("Address"), second);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

// The details window closed while its advisor tab runs: the run is broken off at once, and
// the window shows no report of it.
TEST_F(TopSqlDemo, ClosingTheDetailsWindowDuringItsAdvisorRunBreaksItOff)
{
    TuningStandIn tuning(sys);
    const QString sql = Tagged("SELECT COUNT(*) FROM EMPLOYEES WHERE 1 = 1");
    Rows(demo, sql);
    const QString address = AddressOf(sql);
    ASSERT_FALSE(address.isEmpty());
    const QString sid = Rows(sys, "SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL").value(0);
    auto look = Logon("system/manager"); // free while the run holds the window's session

    frmSQLDetails w;
    w.oraDatabase = sys;
    w.InitControl();
    w.Load(address);
    w.show();
    w.Panel()->WaitForLoad();
    w.Panel()->ChooseTab("Advisor");
    ASSERT_TRUE(w.Panel()->ucSQLAdv1()->IsRunning());
    // Seen once is enough: between the task's statements the session is briefly inactive, and
    // the close breaks whichever of them runs.
    bool active = false;
    WaitFor([&] {
        return active = active || Rows(look, "SELECT COUNT(*) FROM V$SESSION WHERE STATUS = 'ACTIVE' AND SID = " + sid) == QStringList{"1"};
    }, 120000);
    ASSERT_TRUE(active) << "the run never started";
    Pump(100);
    w.close();
    bool broken = true;
    QTimer stuck; // only when the run was not broken: the test must end all the same
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [&] {
        broken = false;
        sys->Cancel();
    });
    stuck.start(60000);
    EXPECT_TRUE(WaitFor([&] { return !w.Panel()->IsBusy(); }, 120000));
    EXPECT_TRUE(broken) << "the run went on after the close";
    Pump(100);
    EXPECT_EQ(w.Panel()->ucSQLAdv1()->txtAdv()->Text(), "");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Rows(sys, "SELECT 'x' FROM DUAL"), QStringList{"x"});
}
