// The query views on the demo instance every program shares: a statement another session
// just ran ranks in Top SQL and shows in the detail pane; the four Datafile tabs show the
// instance's files with their figures; the latch tab shows the instance's latches.
#include "../shell/MonitorFixture.h"
#include "ora/OraCallMutex.h"

#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/bars/ucHRBar.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/frmSQLAdv.h"
#include "monitor/views/ucFileIO.h"
#include "monitor/views/ucOthers.h"
#include "monitor/views/ucRT.h"
#include "monitor/views/ucSQLDetail.h"
#include "monitor/views/ucTopSQL.h"
#include "ora/OraDatabase.h"
#include "ora/embedded/EmbeddedIoCounters.h"
#include "support/EventWait.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace {

class QueryViewsOnDemo : public ::testing::Test {
protected:
    RecordingDialogs dialogs;
    std::unique_ptr<frmPerfMain> w;
    QueryViews views;
    void SetUp() override
    {
        ProgramFolder::Seed();
        w = std::make_unique<frmPerfMain>();
        views = RegisterQueryViews(*w);
        ASSERT_TRUE(w->Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
        w->resize(1400, 900);
    }
};

TEST_F(QueryViewsOnDemo, AStatementJustRunRanksAndShowsInTheDetailPane)
{
    const OraDatabasePtr other = Logon("demo/demo");
    const QString marker = "select count(*) from EMPLOYEES where 7 = 7 /* monitor top sql */";
    for (int i = 0; i < 5; ++i)
        Rows(other, marker);
    ucTopSQL* top = views.topSql;
    top->txtSearch->setText("monitor top sql");
    top->Refresh();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    FlexGrid* g = top->ucHRBar1->GetFlex();
    int row = -1;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2).startsWith("select count(*) from EMPLOYEES where 7 = 7"))
            row = r;
    ASSERT_GT(row, 0) << g->Rows();
    EXPECT_GE(g->TextMatrix(row, 3).toInt(), 5);
    EXPECT_EQ(g->TextMatrix(row, 2), marker.left(50) + "...");
    const QString address = g->TextMatrix(row, 1);
    g->setRow(row);
    top->ListClick();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    ucSQLDetail* pane = top->ucSQLDetail1;
    EXPECT_EQ(pane->msfD->TextMatrix(1, 1), address);
    EXPECT_GE(pane->msfT->TextMatrix(1, 1).toInt(), 5);
    EXPECT_EQ(pane->msfE->TextMatrix(1, 1), "1.00") << "one row each time";
    EXPECT_EQ(pane->rtbSyntaxPF1->Text(), marker);
    // Every time tab runs on the demo.
    for (const char* key : {"application", "userio", "cpu10g", "total", "rows"}) {
        top->SelectTab(key);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << key << ": " << Shown(dialogs);
        EXPECT_GT(g->Rows(), 1) << key;
    }
}

TEST_F(QueryViewsOnDemo, EnterInTheSearchBoxDuringALoadSearchesWhenTheLoadEnds)
{
    const OraDatabasePtr other = Logon("demo/demo");
    const QString marker = "select count(*) from EMPLOYEES where 8 = 8 /* searched meanwhile */";
    for (int i = 0; i < 3; ++i)
        Rows(other, marker);
    ucTopSQL* top = views.topSql;
    const OraDatabasePtr db = gPerfDatabase;
    ASSERT_TRUE(db);

    // The load's query waits for the session, as a slow one does; the user types a search
    // and presses Enter meanwhile.
    std::atomic<bool> release{false}, gaveUp{false};
    std::promise<void> held;
    std::thread slow([&] {
        std::lock_guard<OraCallMutex> lock(db->Session()->CallMutex());
        held.set_value();
        for (int i = 0; i < 10000 && !release; ++i)
            QThread::msleep(1);
        gaveUp = !release;
    });
    held.get_future().wait();
    bool waitingShown = false;
    QTimer::singleShot(30, top, [&] {
        top->txtSearch->setText("searched meanwhile");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(top->txtSearch, &enter);
        waitingShown = top->txtSearch->font().italic();
        release = true;
    });
    top->Refresh();
    slow.join();
    FlexGrid* g = top->ucHRBar1->GetFlex();
    const auto listed = [&] {
        for (int r = 1; r < g->Rows(); ++r)
            if (!g->TextMatrix(r, 2).startsWith("select count(*) from EMPLOYEES where 8 = 8"))
                return false;
        return g->Rows() > 1;
    };
    for (int i = 0; i < 400 && !listed(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_FALSE(gaveUp) << "the window froze while the session was held";
    EXPECT_TRUE(waitingShown);
    EXPECT_TRUE(listed()) << "the search ran after the load";
    EXPECT_FALSE(top->txtSearch->font().italic());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
}

// The advisor link clicked while the pane looks a statement up by its sql id, the session held
// as behind a slow query: the click waits for the pane, which shows that statement's text, and
// the advisor then tunes that statement, neither the one shown before nor none.
TEST_F(QueryViewsOnDemo, TheAdvisorLinkClickedWhileThePaneLoadsWaitsAndTunesTheStatementLoaded)
{
    const OraDatabasePtr other = Logon("demo/demo"), system = Logon("system/manager");
    const auto cached = [&](const QString& sql) {
        Rows(other, sql);
        return Rows(system, "select sql_id, address from v$sqlarea where sql_text = '" + sql + "'").value(0).split('|');
    };
    struct Case {
        const char* name;
        const char* before; // the statement the pane shows when the link is clicked
    };
    const Case cases[] = {
        {"nothing shown before", nullptr},
        {"another statement shown before", "select count(*) from EMPLOYEES where 5 = 5 /* shown before */"},
    };
    ucSQLDetail* pane = views.topSql->ucSQLDetail1;
    const OraDatabasePtr db = gPerfDatabase;
    ASSERT_TRUE(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        if (c.before) {
            const QStringList before = cached(c.before);
            ASSERT_EQ(before.size(), 2);
            pane->Refresh(before[1]);
            ASSERT_EQ(pane->rtbSyntaxPF1->Text(), c.before);
        }
        const QString marker = QString("select count(*) from EMPLOYEES where 6 = 6 /* advised: %1 */").arg(c.name);
        const QStringList loaded = cached(marker);
        ASSERT_EQ(loaded.size(), 2);
        const QString sqlId = loaded[0];
        HeldSession held(db->Session());
        bool openedAtOnce = true;
        WhenReady(w.get(), [&] { return db->Session()->CallMutex().Waiting() > 0; }, [&] {
            pane->AdvisorClick();
            QCoreApplication::processEvents();
            openedAtOnce = !dialogs.shown.isEmpty() || halvane::frmSQLAdv::Get(w->RunSQL())->isVisible();
            held.Release();
        });
        pane->Refresh(QString(), sqlId);
        EXPECT_FALSE(openedAtOnce) << "the advisor did not wait for the pane's query";
        EXPECT_EQ(pane->CurrentSqlId(), sqlId);
        EXPECT_EQ(pane->rtbSyntaxPF1->Text(), marker);
        halvane::frmSQLAdv* adv = halvane::frmSQLAdv::Get(w->RunSQL());
        EXPECT_TRUE(WaitFor([&] { return adv->isVisible() && adv->SqlId() == sqlId; }, 10000))
            << "the advisor tuned " << adv->SqlId().toStdString() << " for " << sqlId.toStdString();
        EXPECT_FALSE(adv->txtAdv()->Text().isEmpty() && dialogs.shown.isEmpty()) << "the advisor said nothing";
        for (const RecordingDialogs::Shown& box : dialogs.shown)
            EXPECT_NE(box.text, "Please select a SQL statement");
        EXPECT_EQ(pane->rtbSyntaxPF1->Text(), marker) << "the advisor left the pane's text changed";
        adv->hide();
    }
}

TEST_F(QueryViewsOnDemo, TheFourDatafileTabsShowTheInstancesFiles)
{
    const OraDatabasePtr db = Logon("system/manager");
    const int files = Rows(db, "select count(*) from dba_data_files").value(0).toInt();
    const int spaces = Rows(db, "select count(distinct tablespace_name) from dba_data_files").value(0).toInt();
    ASSERT_GT(files, 0);
    for (const char* key : {"datafile_rw", "datafile_time", "tablespace_rw", "tablespace_time"}) {
        views.fileIo->SelectTab(key);
        ASSERT_TRUE(dialogs.shown.isEmpty()) << key << ": " << Shown(dialogs);
        FlexGrid* g = views.fileIo->ucHMBar1->GetFlex();
        EXPECT_EQ(g->Rows() - 1, QString(key).startsWith("data") ? files : spaces) << key;
        double pct = 0;
        for (int r = 1; r < g->Rows(); ++r)
            pct += g->TextMatrix(r, 4).toDouble();
        // Shares of the instance's total; an instance that has timed nothing has no file above another.
        const bool time = QString(key).endsWith("time");
        const double total =
            Rows(db, time ? "select sum(readtim+writetim) from v$filestat" : "select sum(phyblkrd+phyblkwrt) from v$filestat")
                .value(0)
                .toDouble();
        EXPECT_NEAR(pct, total > 0 ? 100 : 0, 0.1 * g->Rows()) << key;
    }
}

TEST_F(QueryViewsOnDemo, TheLatchTabShowsTheInstancesLatchesWithRealGetsAndMisses)
{
    const OraDatabasePtr db = Logon("system/manager");
    const QStringList latches = Rows(db, "select name from v$latch where gets > 0 order by name");
    ASSERT_FALSE(latches.isEmpty());
    views.others->SelectTab("latch");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    FlexGrid* g = views.others->ucHMBar1->GetFlex();
    QStringList shown;
    for (int r = 1; r < g->Rows(); ++r)
        shown << g->TextMatrix(r, 1);
    for (const QString& name : latches)
        EXPECT_TRUE(shown.contains(name)) << name.toStdString();
    // The instance sorts in memory: no session holds sort space, and the list says so.
    views.others->SelectTab("sort");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(views.others->ucHMBar1->GetFlex()->Rows(), 1);
    EXPECT_EQ(views.others->ucHMBar1->GetFlex()->TextMatrix(0, 7), "NUMBLKS");
}

TEST_F(QueryViewsOnDemo, ASessionWhoseSortSpilledIsListedWithItsStatement)
{
    const OraDatabasePtr other = Logon("demo/demo");
    const QString marker = "select count(*) from EMPLOYEES where 8 = 8 /* sort usage */";
    Rows(other, marker);
    const int sid = OwnSid(other).toInt();
    const QString address =
        Rows(Logon("system/manager"), "select address from v$sqlarea where sql_text = '" + marker + "'").value(0);
    ASSERT_FALSE(address.isEmpty());

    // The demo sorts in memory: a sort of that statement that spills to a temporary file,
    // on a database of its own with a tiny cache, stands in for a large one.
    EmbeddedIoCounters::Install();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    for (const char* sql : {"PRAGMA temp_store = FILE", "PRAGMA cache_size = 8", "CREATE TABLE t (x BLOB)",
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                            " INSERT INTO t SELECT randomblob(300) FROM n"})
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM t ORDER BY x", -1, &st, nullptr), SQLITE_OK);
    {
        EmbeddedIoCounters::ThreadOwner owner(sid, marker);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    }

    views.others->SelectTab("sort");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    FlexGrid* g = views.others->ucHMBar1->GetFlex();
    ASSERT_EQ(g->Rows(), 2) << "one row for the statement, its files summed";
    EXPECT_EQ(g->TextMatrix(1, 1), "DEMO");
    EXPECT_EQ(g->TextMatrix(1, 2), QString::number(sid));
    EXPECT_EQ(g->TextMatrix(1, 4), "TEMPORARY");
    EXPECT_EQ(g->TextMatrix(1, 5), address);
    EXPECT_EQ(g->TextMatrix(1, 6), marker);
    EXPECT_GT(g->TextMatrix(1, 7).toInt(), 0);
    // A click shows the statement in the pane below.
    g->setRow(1);
    views.others->RowClick();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(views.others->ucSQLDetail1->rtbSyntaxPF1->Text(), marker);

    // Once the sort's cursor closes, its files and the row go.
    sqlite3_finalize(st);
    sqlite3_close(db);
    views.others->TabClick();
    EXPECT_EQ(g->Rows(), 1);
}

TEST_F(QueryViewsOnDemo, ProgramsCalledByAnotherSessionAreCandidatesForPinning)
{
    const OraDatabasePtr other = Logon("demo/demo");
    other->ExecuteSQL("CREATE OR REPLACE PROCEDURE MON_PIN_ME IS BEGIN NULL; END;");
    for (int i = 0; i < 3; ++i)
        other->ExecuteSQL("BEGIN MON_PIN_ME; END;");
    views.others->SelectTab("sga");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    FlexGrid* g = views.others->ucHMBar1->GetFlex();
    int row = -1;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == "MON_PIN_ME")
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(g->TextMatrix(row, 1), "DEMO");
    EXPECT_EQ(g->TextMatrix(row, 3), "NO");
    EXPECT_GE(g->TextMatrix(row, 5).toInt(), 3);
    const QStringList cursors = Rows(other, "select count(*) from v$db_object_cache where type = 'CURSOR' and executions > 0");
    EXPECT_GT(cursors.value(0).toInt(), 0) << "the shared SQL area's statements are cached too";
    other->ExecuteSQL("DROP PROCEDURE MON_PIN_ME");
    EXPECT_EQ(Rows(other, "select count(*) from gv$db_object_cache where name = 'MON_PIN_ME'"), QStringList{"0"});
}

} // namespace
