// The worksheet control: layout and toolbar state, status texts, the toolbar router, the
// fetch on the embedded DEMO instance and the session's transaction across worksheets.
#include "KilledSessionDriver.h"
#include "WorksheetFixture.h"

#include "common/ColorThemes.h"
#include "common/ProgramState.h"
#include "controls/dialogs/frmAddFunc.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "data/grid/ucEditFlex.h"
#include "dba/plan/ucPlan.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/engine/ucMyVariable.h"
#include "sql/results/ucResults.h"
#include "sql/worksheet/ToolbarState.h"
#include "sql/worksheet/WorksheetLayout.h"
#include "sql/worksheet/WorksheetStatusText.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// --- layout -----------------------------------------------------------------------------------

TEST(WorksheetLayout, SplitterStaysInsideTheControl)
{
    struct Case {
        int drag;
        int expectedTop;
    } cases[] = {
        {-100000, 20},            // above the top: 20 twips
        {100000, 6000 - 75 - 20}, // below the bottom: H - 75 - 20
        {-420, 3000},             // in between: where the mouse put it
    };
    for (const Case& c : cases) {
        WorksheetLayout l;
        l.SetSize(9000, 6000);
        l.DragBy(c.drag);
        EXPECT_EQ(l.SplitterTop(), c.expectedTop) << c.drag;
    }
}

TEST(WorksheetLayout, DoubleClickGivesEverythingToTheEditor)
{
    WorksheetLayout l;
    l.SetSize(9000, 6000);
    l.Collapse();
    EXPECT_EQ(l.SplitterTop(), 6000 - 75 - 20);
    EXPECT_EQ(l.Tabs().height(), 0);
    EXPECT_EQ(l.TopArea().height(), 6000 - 75 - 40);
}

// --- toolbar state ----------------------------------------------------------------------------

TEST(ToolbarState, RestoreWritesBackAllButWindowButtons)
{
    auto bar = MakeToolbar();
    ToolbarButtons buttons(bar.get());
    ToolbarState mine;
    mine.Init(&buttons, {}, {}, {}, {});
    bar->findChild<QAction*>("run2")->setEnabled(true);
    bar->findChild<QAction*>("commit")->setEnabled(true);
    bar->findChild<QAction*>("editable")->setChecked(true);
    mine.Save();

    // Another worksheet changes the buttons; the window's commit state is shared.
    bar->findChild<QAction*>("run2")->setEnabled(false);
    bar->findChild<QAction*>("editable")->setChecked(false);
    bar->findChild<QAction*>("commit")->setEnabled(false);
    mine.Restore();
    EXPECT_TRUE(ButtonEnabled(bar.get(), "run2"));
    EXPECT_TRUE(bar->findChild<QAction*>("editable")->isChecked());
    EXPECT_FALSE(ButtonEnabled(bar.get(), "commit")); // tag "s": left as the window has it
}

TEST(ToolbarState, KeysTheToolbarLacks)
{
    auto bar = MakeToolbar();
    ToolbarButtons buttons(bar.get());
    ToolbarState s;
    EXPECT_TRUE(s.SetEnabled("nosuch", true)); // no toolbar: nothing to do
    s.Init(&buttons, {}, {}, {}, {});
    EXPECT_FALSE(s.SetEnabled("nosuch", true));
    EXPECT_FALSE(s.SetValue("nosuch", 1));
    EXPECT_TRUE(s.SetEnabled("run2", true));
    EXPECT_TRUE(ButtonEnabled(bar.get(), "run2"));
}

// --- status texts ---------------------------------------------------------------------------

TEST(WorksheetStatusText, PositionGroupsLinesOnly)
{
    EXPECT_EQ(WorksheetStatusText::Position(1, 1, 1, 1), "Ln 1/1, Col 1, Pos 1");
    const QString sep = QLocale().groupSeparator();
    EXPECT_EQ(WorksheetStatusText::Position(1204, 3000, 1500, 12345),
              "Ln 1" + sep + "204/3" + sep + "000, Col 1500, Pos 12345");
}

TEST(ucWS, ReadOnlyQueries)
{
    struct Case {
        const char* sql;
        bool readOnly;
    } cases[] = {
        {"select a from t union select a from u", true},
        {"select seq.nextval from dual", true},
        {"select a from t\r\nMINUS\r\nselect a from u", true}, // line breaks count as blanks
        {"select a from t\tintersect\tselect a from u", true},
        {"select * from employees", false},
        {"(select a from t)union(select a from u)", false}, // no blanks around the word
    };
    for (const Case& c : cases)
        EXPECT_EQ(ucWS::IsReadOnlyQuery(c.sql), c.readOnly) << c.sql;
}

// --- worksheets on the embedded DEMO ---------------------------------------------------------

class WorksheetDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = OraSession::Create();
        db = session->OpenDatabase("DEMO", "DEMO", "demo");
        session->BeginTrans();
        win.session = session;
        bar = MakeToolbar();
        a = std::make_unique<Sheet>(session, db, bar.get(), &win);
        b = std::make_unique<Sheet>(session, db, bar.get(), &win);
    }
    void TearDown() override
    {
        if (session)
            session->ResetTrans();
        b.reset();
        a.reset();
    }
    RecordingDialogs dialogs;
    FakeWindow win;
    OraSessionPtr session;
    OraDatabasePtr db;
    std::unique_ptr<QToolBar> bar;
    std::unique_ptr<Sheet> a, b;
};

TEST_F(WorksheetDemo, QueryRowsArriveInBlocks)
{
    a->ws.show();
    QSignalSpy started(&a->ws, &ucWS::ExecuteStarted);
    QSignalSpy finished(&a->ws, &ucWS::ExecuteFinished);
    a->ws.rtCM1()->SetText("select a.emp_id, b.last_name from employees a, employees b, employees c");
    a->ws.TBClick("run2");
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dialogs.shown.size(), 0) << dialogs.Last().text;
    ucResults* r = a->ws.ucEditFlex1();
    const int total = 12 * 12 * 12; // twelve employees
    EXPECT_EQ(r->rows() - 1, 200); // the first block
    EXPECT_EQ(r->TextMatrix(200, 0), "200");
    a->ws.TBClick("all"); // the grid fetches on to the last row
    EXPECT_EQ(r->TextMatrix(r->rows() - 1, 0), QString::number(total));
    EXPECT_FALSE(a->ws.isLocking());
    EXPECT_EQ(a->ws.SelectedTabKey(), "results");
    EXPECT_TRUE(a->ws.ucEditFlex1()->isVisible());
}

TEST_F(WorksheetDemo, UpdateMarksTheSessionForEveryWorksheet)
{
    QSignalSpy changed(&a->ws, &ucWS::TransactionStateChanged);
    a->ws.rtCM1()->SetText("update employees set salary = salary + 1 where emp_id = 100");
    a->ws.TBClick("run2");
    EXPECT_TRUE(a->ws.isUpdated());
    EXPECT_TRUE(b->ws.isUpdated()); // the mark belongs to the session
    ASSERT_GE(changed.count(), 1);
    EXPECT_TRUE(changed.last().at(0).toBool());
    EXPECT_TRUE(ButtonEnabled(bar.get(), "commit"));
    EXPECT_TRUE(ButtonEnabled(bar.get(), "rollback"));

    // Commit from the other worksheet commits what the first one changed.
    dialogs.Answer(Mb::Yes);
    b->ws.TBClick("commit");
    EXPECT_EQ(dialogs.Last().text, "Commit changes ?");
    EXPECT_FALSE(a->ws.isUpdated());
    EXPECT_EQ(win.panels["RUN"], "Commit Success");
    EXPECT_FALSE(ButtonEnabled(bar.get(), "commit"));
    auto d = db->CreateDynaset("select salary from employees where emp_id = 100");
    EXPECT_EQ(d->Fields()[0].Value().ToString(), "5001");
    db->ExecuteSQL("update employees set salary = 5000 where emp_id = 100");
    session->CommitTrans();
    session->BeginTrans();
}

TEST_F(WorksheetDemo, ExecAndBlocksMarkTheSession)
{
    for (const char* sql : {"exec null", "begin null; end;"}) {
        TransactionState::For(session)->SetUpdated(false);
        a->ws.RunSQL(sql);
        EXPECT_NE(win.icons["RUN"], "RED") << sql << ": " << win.panels["RUN"];
        EXPECT_TRUE(b->ws.isUpdated()) << sql;
    }
}

TEST_F(WorksheetDemo, AnEditEnablesSaveAndIsPassedOn)
{
    QAction* save = bar->findChild<QAction*>("Save");
    ASSERT_TRUE(save);
    save->setEnabled(false);
    int changes = 0;
    QObject::connect(&a->ws, &ucWS::Change, [&] { ++changes; });
    a->ws.AddSelText("select 1 from dual");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_GE(changes, 1);
}

TEST_F(WorksheetDemo, InsertFunctionShowsInTheWorksheetsThemeOrInNone)
{
    ColorThemes::InitColorThemes();
    // The program has one Insert Function dialog.
    auto colours = [] {
        QStringList out;
        QWidget& dlg = frmAddFunc::Instance();
        for (QWidget* c : dlg.findChildren<QWidget*>())
            out << c->palette().color(QPalette::Base).name();
        dlg.hide();
        return out;
    };
    const QStringList plain = colours();
    a->ws.ColorIndex = 3;
    a->ws.SelectFunc();
    const QStringList themed = colours();
    a->ws.ColorIndex = -1;
    a->ws.SelectFunc();
    EXPECT_NE(themed, plain);
    EXPECT_EQ(colours(), plain);
}

TEST_F(WorksheetDemo, AutoCommitLeavesTheButtonsAlone)
{
    a->ws.pAutoCom = true;
    a->ws.rtCM1()->SetText("update employees set salary = salary where emp_id = 100");
    a->ws.TBClick("run2");
    EXPECT_FALSE(a->ws.isUpdated());
    EXPECT_FALSE(ButtonEnabled(bar.get(), "commit"));
}

TEST_F(WorksheetDemo, CommitWithNothingToCommitAndRollbackAlways)
{
    dialogs.Answer(Mb::Yes);
    a->ws.TBClick("commit");
    EXPECT_FALSE(win.panels.contains("RUN"));
    EXPECT_FALSE(ButtonEnabled(bar.get(), "commit"));
    dialogs.Answer(Mb::Yes);
    a->ws.TBClick("rollback");
    EXPECT_EQ(win.panels["RUN"], "Rollback Success");
}

TEST(WorksheetSession, ACommitOrRollbackThatFailsKeepsTheChangesAndTheButtons)
{
    for (const char* key : {"commit", "rollback"}) {
        auto driver = std::make_shared<KilledSessionDriver>();
        KilledSessionDriver::Guard front(driver);
        RecordingDialogs dialogs;
        OraSessionPtr session = OraSession::Create();
        OraDatabasePtr db = session->OpenDatabase("X", "APP", "pw");
        session->BeginTrans();
        FakeWindow win;
        win.session = session;
        auto bar = MakeToolbar();
        Sheet a(session, db, bar.get(), &win);
        TransactionState::For(session)->SetUpdated(true);
        bar->findChild<QAction*>("commit")->setEnabled(true);
        bar->findChild<QAction*>("rollback")->setEnabled(true);
        driver->killed = true;
        dialogs.Answer(Mb::Yes);
        a.ws.TBClick(key);
        EXPECT_TRUE(win.panels["RUN"].contains("ORA-00028")) << key << ": " << win.panels["RUN"];
        EXPECT_TRUE(a.ws.isUpdated()) << key;
        EXPECT_TRUE(ButtonEnabled(bar.get(), "commit")) << key;
        EXPECT_TRUE(ButtonEnabled(bar.get(), "rollback")) << key;
        driver->killed = false;
    }
}

TEST_F(WorksheetDemo, NoKeepsTheChanges)
{
    a->ws.rtCM1()->SetText("update employees set salary = salary where emp_id = 100");
    a->ws.TBClick("run2");
    dialogs.Answer(Mb::No);
    a->ws.TBClick("rollback");
    EXPECT_TRUE(a->ws.isUpdated());
    dialogs.Answer(Mb::No);
    a->ws.TBClick("commit");
    EXPECT_TRUE(a->ws.isUpdated());
    EXPECT_TRUE(ButtonEnabled(bar.get(), "commit"));
}

TEST_F(WorksheetDemo, StopEndsALongQueryWhileTheWindowStaysLive)
{
    // The timer lives with the test, so it cannot fire into the next one; it stops the run
    // once the worker has run long enough for the wait indicator to show.
    int ticks = 0, running = 0;
    bool stopped = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (!stopped && a->ws.IsThreadRunning() && ++running == 20) {
            EXPECT_TRUE(a->ws.isLocking());
            stopped = true;
            a->ws.Stop();
        }
    });
    tick.start(20);
    QElapsedTimer t;
    t.start();
    a->ws.RunSQL("select count(*) from employees a, employees b, employees c, employees d, employees e, "
                 "employees f, employees g, employees h, employees i");
    tick.stop();
    EXPECT_TRUE(stopped);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_GT(ticks, 3);
    EXPECT_GE(win.initLoading, 1); // the wait indicator ran while the worker did
    EXPECT_GE(win.loading, 1);
    EXPECT_EQ(win.hideLoading, win.initLoading);
    EXPECT_TRUE(win.panels["RUN"].startsWith("ORA-01013")) << win.panels["RUN"];
    EXPECT_FALSE(a->ws.isLocking());
    EXPECT_FALSE(a->ws.IsThreadRunning());
}

TEST_F(WorksheetDemo, ToolbarKeys)
{
    struct Case {
        int mode;
        const char* text;
        bool selectAll;
        const char* key;
        QVariant answer;
        const char* message; // "" for none
        bool runs;
    } cases[] = {
        {0, "select 1 from dual", false, "run_script", {}, "Please select the statements that you want to run as script.", false},
        {0, "select 1 from dual", true, "run_script", Mb::No, "Run the selected statements as script ?", false},
        {2, "select 1 from dual", true, "run_script", {}, "You cannot run as script in Query Builder.", false},
        {3, "select 1 from dual", true, "run_script", {}, "You cannot run as script in Master Detail Query Builder.", false},
        {0, "select 1 from dual", false, "plan", {}, "", false},   // keys compare exactly
        {0, "select 1 from dual", false, "RUN2", {}, "", false},
        {0, "select 1 from dual", false, "run2", {}, "", true},
        {0, "select 1 from dual", false, "runreport", {}, "", true},
        {2, "select 1 from dual", false, "run2", {}, "", false},   // no builder: nothing to run
    };
    for (const Case& c : cases) {
        RecordingDialogs d;
        a->ws.Engine()->State().EditorMode = c.mode;
        a->ws.rtCM1()->SetText(c.text);
        if (c.selectAll)
            a->ws.rtCM1()->SelectAll();
        else
            a->ws.SetSelStart(0);
        if (c.answer.isValid())
            d.Answer(c.answer);
        a->ws.ucEditFlex1()->ClearResults();
        win.panels.remove("RUN");
        a->ws.TBClick(c.key);
        if (*c.message) {
            ASSERT_EQ(d.shown.size(), 1) << c.key;
            EXPECT_EQ(d.Last().text, c.message);
        } else {
            EXPECT_EQ(d.shown.size(), 0) << c.key << " " << (d.shown.isEmpty() ? QString() : d.Last().text);
        }
        EXPECT_EQ(win.panels.contains("RUN"), c.runs) << c.key << " mode " << c.mode;
        EXPECT_FALSE(a->ws.Engine()->State().RunAsReport) << c.key;
    }
}

TEST_F(WorksheetDemo, ResultPanelQueriesOnlySelectAndWith)
{
    struct Case {
        const char* sql;
        bool runs;
    } cases[] = {
        {"update employees set salary = salary", false},
        {"", false},
        {"-- the departments\r\nselect * from departments", true},
        {"with d as (select * from departments) select * from d", true},
    };
    for (const Case& c : cases) {
        RecordingDialogs d;
        QString error;
        int pos = -5;
        OraDynasetPtr rows = a->ws.ExecuteSQLStmt(c.sql, error, pos);
        if (c.runs) {
            EXPECT_TRUE(error.isEmpty()) << c.sql << ": " << error;
            ASSERT_TRUE(rows) << c.sql;
            EXPECT_FALSE(rows->IsEOF());
            EXPECT_EQ(d.shown.size(), 0);
        } else {
            EXPECT_FALSE(rows) << c.sql;
            EXPECT_EQ(error, "Only SELECT query is allowed!");
            ASSERT_EQ(d.shown.size(), 1);
            EXPECT_EQ(d.Last().text, "Only SELECT query is allowed!");
        }
        EXPECT_FALSE(a->ws.isLocking());
    }
    EXPECT_FALSE(a->ws.isUpdated());
}

TEST_F(WorksheetDemo, ServerErrorOfAQueryIsReportedInRed)
{
    a->ws.RunSQL("select nosuch from employees");
    EXPECT_EQ(win.icons["RUN"], "RED");
    EXPECT_TRUE(win.panels["RUN"].startsWith("ORA-")) << win.panels["RUN"];
}

TEST_F(WorksheetDemo, ServerErrorsAreErrorsOnTheWorkerAndTheDirectPath)
{
    struct Case {
        int multithread;
        const char* sql;
    } cases[] = {
        {1, "select nosuch from employees"},
        {1, "update nosuch set salary = 1"},
        {1, "begin nosuch_procedure; end;"},
        {0, "select nosuch from employees"},
        {0, "update nosuch set salary = 1"},
    };
    const int saved = gMultithreadEnabled;
    for (const Case& c : cases) {
        gMultithreadEnabled = c.multithread;
        win.panels.remove("RUN");
        win.icons.remove("RUN");
        a->ws.RunSQL(c.sql);
        EXPECT_EQ(win.icons["RUN"], "RED") << c.sql << " " << c.multithread;
        EXPECT_TRUE(win.panels["RUN"].startsWith("ORA-")) << c.sql << ": " << win.panels["RUN"];
        EXPECT_FALSE(a->ws.isUpdated()) << c.sql;
    }
    gMultithreadEnabled = saved;
}

TEST_F(WorksheetDemo, CaretPositionInTheStatusBar)
{
    a->ws.rtCM1()->SetText("select 1\r\nfrom dual");
    a->ws.SetSelStart(0);
    a->ws.GetCurrentLine();
    EXPECT_EQ(win.panels["POSITION"], "Ln 1/2, Col 1, Pos 1");
    a->ws.SetSelStart(12);
    a->ws.SetSelLength(0); // SelStart moves the anchor only
    a->ws.GetCurrentLine();
    EXPECT_EQ(win.panels["POSITION"], "Ln 2/2, Col 3, Pos 13");
}

TEST_F(WorksheetDemo, StatusBarStateFollowsTheWorksheet)
{
    a->ws.rtCM1()->SetText("select * from departments");
    a->ws.TBClick("run2");
    win.panels["RUN"] = "Success";
    win.icons["RUN"] = "5";
    a->ws.SaveStatusBar();
    win.panels["RUN"] = "other sheet";
    win.panels["ROW"] = "";
    a->ws.RestoreStatusBar();
    EXPECT_EQ(win.panels["RUN"], "Success");
    EXPECT_EQ(win.icons["RUN"], "5");
    EXPECT_TRUE(win.panels["ROW"].startsWith("Row:")) << win.panels["ROW"];
}

TEST_F(WorksheetDemo, OnlyOneKindOfCallRunsAndOtherKindsNothing)
{
    EXPECT_EQ(a->ws.GetRecordSet("update employees set salary = salary", 7), "");
    EXPECT_FALSE(a->ws.isUpdated());
    EXPECT_EQ(a->ws.GetRecordSet("select * from departments", 0), "");
    ASSERT_TRUE(a->ws.sqldynaset());
    EXPECT_NE(a->ws.GetRecordSet("select nosuch from departments", 0), "");
}

TEST_F(WorksheetDemo, TabsShowOnePaneAtATime)
{
    a->ws.show();
    for (const QString& key : ucWS::TabKeys()) {
        a->ws.SelectTab(key);
        EXPECT_EQ(a->ws.SelectedTabKey(), key);
        for (const QString& other : ucWS::TabKeys())
            EXPECT_EQ(a->ws.PaneOf(other)->isVisible(), other == key) << key << " / " << other;
    }
}

TEST_F(WorksheetDemo, SplitterDragAndDoubleClick)
{
    a->ws.show();
    a->ws.SplitterDown();
    a->ws.SplitterMove(-100000);
    a->ws.SplitterUp();
    EXPECT_EQ(a->ws.SplitterTop(), 20);
    a->ws.SplitterDblClick();
    EXPECT_EQ(a->ws.TabStrip1()->isVisible(), false);
    EXPECT_GT(a->ws.rtCM1()->height(), 500);
    // A move without a press does nothing.
    const int top = a->ws.SplitterTop();
    a->ws.SplitterMove(-500);
    EXPECT_EQ(a->ws.SplitterTop(), top);
}

TEST_F(WorksheetDemo, SaveMessagesAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    a->ws.AddMessageText("select 1 from dual\r\n1 row");
    dialogs.Answer(path);
    dialogs.Answer(Mb::No);
    a->ws.SaveOutput();
    EXPECT_EQ(dialogs.Last().text, "Overwrite " + path + " ?");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
    f.close();

    dialogs.Answer(path);
    dialogs.Answer(Mb::Yes);
    a->ws.SaveOutput();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "select 1 from dual\r\n1 row\r\n");
}

TEST_F(WorksheetDemo, DropRunsWhatTheWindowHandsOver)
{
    int asked = 0;
    QString answer = "   ";
    QObject::connect(&a->ws, &ucWS::GetDragDropSQL, [&](QString& sql) {
        ++asked;
        sql = answer;
    });
    a->ws.EnableDragMode(true);
    EXPECT_EQ(a->ws.ucEditFlex1()->OLEDropMode(), 1);
    emit a->ws.ucEditFlex1()->OLEDragDrop(nullptr, 0, 1, 0, 0, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(win.panels.contains("RUN")); // blanks only: nothing runs
    EXPECT_EQ(a->ws.ucEditFlex1()->OLEDropMode(), 0);

    answer = "select * from departments";
    a->ws.EnableDragMode(true);
    emit a->ws.ucEditFlex1()->OLEDragDrop(nullptr, 0, 1, 0, 0, 0);
    EXPECT_TRUE(win.panels.contains("RUN"));
    EXPECT_EQ(a->ws.ucEditFlex1()->OLEDropMode(), 0);
}

TEST_F(WorksheetDemo, ClearedWorksheetRunsNoThread)
{
    a->ws.ClearObjects();
    EXPECT_FALSE(a->ws.IsThreadRunning());
    EXPECT_FALSE(a->ws.oraDatabase);
}

TEST_F(WorksheetDemo, ReconnectEmptiesTheSheetAndBindsEveryPaneToTheNewSession)
{
    ucWS& ws = a->ws;
    ws.show();
    for (const char* key : {"TABLE", "FIELD"}) {
        QAction* selector = bar->addAction(QString::fromLatin1(key));
        selector->setObjectName(QString::fromLatin1(key));
        selector->setCheckable(true);
        selector->setChecked(true);
    }
    win.variablesDialog = [](VariableList& l) {
        for (VariableList::Row& r : l.Rows())
            r.value = "10";
        return true;
    };
    ws.RunSQL("select dept_id, name from departments where dept_id = :rd");
    ASSERT_EQ(ws.ucVariable1()->rows(), "1");
    ASSERT_TRUE(ws.sqldynaset());
    ASSERT_GT(ws.ucEditFlex1()->rows(), 1);
    // Work of the old session that the new one must not see.
    db->ExecuteSQL("insert into departments (dept_id, name) values (907, 'Old session')");
    ws.rtCM1()->EnableZareZav(0); // completion off

    OraSessionPtr s2 = OraSession::Create();
    OraDatabasePtr db2 = s2->OpenDatabase("DEMO", "DEMO", "demo");
    ws.oraSession = s2;
    ws.ResetSQLConnection(db2, "DEMO2", "DEMO2USER", "pw2");

    EXPECT_EQ(ws.oraDatabase, db2);
    EXPECT_FALSE(ws.sqldynaset());
    EXPECT_LE(ws.ucEditFlex1()->rows(), 1);
    EXPECT_FALSE(ws.ucEditFlex1()->Grid(0)->Dynaset());
    EXPECT_EQ(ws.ucVariable1()->rows(), "0");
    EXPECT_EQ(ws.ucVariable1()->oraDatabase, db2);
    EXPECT_EQ(ws.ucVariable1()->oraSession, s2);
    ucPlan* plan = ws.ucPlan1();
    EXPECT_EQ(plan->oraDatabase, db2);
    EXPECT_FALSE(plan->sqldynaset);
    EXPECT_EQ(plan->servername, "DEMO2");
    EXPECT_EQ(plan->username, "DEMO2USER");
    EXPECT_EQ(plan->password, "pw2");
    EXPECT_EQ(ws.rtCM1()->oraDatabase, db2);
    EXPECT_FALSE(ws.rtCM1()->sqldynaset);
    EXPECT_FALSE(bar->findChild<QAction*>("TABLE")->isChecked());
    EXPECT_FALSE(bar->findChild<QAction*>("FIELD")->isChecked());
    EXPECT_EQ(ws.UserName(), "DEMO2USER");
    EXPECT_EQ(ws.ServerName(), "DEMO2");

    // The next run goes to the new session.
    ws.RunSQL("select count(*) from departments where dept_id = 907");
    EXPECT_EQ(ws.ucEditFlex1()->TextMatrix(1, 1), "0");
    EXPECT_EQ(ws.ucEditFlex1()->Grid(0)->oraDatabase, db2);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text;
}

} // namespace
