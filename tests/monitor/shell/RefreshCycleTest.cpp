#include "MonitorFixture.h"

#include "monitor/shell/MonitorRoutines.h"
#include "monitor/shell/RefreshSchedule.h"
#include "monitor/shell/frmRunSQL.h"
#include "ora/OraDynaset.h"
#include "support/EventWait.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTabBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

// The schedule on its own, ticks every ten seconds of the day.
TEST(RefreshSchedule, RatesFirstRunMidnightManualAndHalfAnHour)
{
    struct Case {
        const char* name;
        const char* key;
        double chosenAt;
        std::vector<double> ticks;
        std::vector<bool> due;
    } cases[] = {
        {"30 s: first at T + 30", "30sec", 1000, {1010, 1020, 1030, 1040, 1050, 1060}, {false, false, true, false, false, true}},
        {"10 s: every tick", "10sec", 1000, {1010, 1020, 1030}, {true, true, true}},
        {"a tick a little early counts: the next would skip a period", "10sec", 1000, {1009.6, 1019.3, 1028.2},
         {true, true, false}},
        {"30 s, ticks early", "30sec", 1000, {1009.5, 1019, 1029.2, 1039, 1049, 1058.8}, {false, false, true, false, false, true}},
        {"after midnight the count starts over", "60sec", 86380, {86390, 10, 40, 70}, {false, false, false, true}},
        {"30 minutes", "1800sec", 0, {1790, 1800}, {false, true}},
        {"manual never", "manual", 0, {10, 100000}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshSchedule s;
        s.Start(0);
        ASSERT_TRUE(s.Choose(QString::fromLatin1(c.key), c.chosenAt));
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ(s.Tick(c.ticks[i]), c.due[i]) << "tick at " << c.ticks[i];
    }
    RefreshSchedule s;
    s.Start(0);
    EXPECT_FALSE(s.Choose("2hours", 5));
    EXPECT_EQ(s.Caption(), "Manual");
    ASSERT_TRUE(s.Choose("1800sec", 5));
    EXPECT_EQ(s.Caption(), "30 Minutes");
    EXPECT_EQ(s.Interval(), 1800);
}

// The window's timer over the injected clock: nothing until a rate is chosen, the first
// refresh at the first tick 30 s on, and Manual stops the ticks.
TEST_F(ScriptedMonitor, ChosenRateRefreshesOnTheTicksAndManualStopsThem)
{
    ASSERT_TRUE(Start());
    w->Timer1_Timer();
    EXPECT_EQ(Cycles(), 0) << "no refresh before the user asks";
    ChooseRate("30sec");
    EXPECT_EQ(RefreshCaption(), "30 Seconds");
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 10000);
    EXPECT_EQ(Cycles(), 0) << "choosing a rate refreshes nothing";
    for (int tick = 1; tick <= 6; ++tick) {
        Advance(10);
        w->Timer1_Timer();
        EXPECT_EQ(Cycles(), tick / 3) << "tick " << tick;
        EXPECT_TRUE(w->Timer1->isActive());
    }
    EXPECT_FALSE(gRefreshing);
    ChooseRate("manual");
    EXPECT_EQ(RefreshCaption(), "Manual");
    EXPECT_FALSE(w->Timer1->isActive());
    Advance(60);
    w->Timer1_Timer();
    EXPECT_EQ(Cycles(), 2);
    EXPECT_FALSE(w->Timer1->isActive());
}

// One refresh sends the seven load queries in their order, keeps the tables in step and
// stamps the time; rates come from two samples.
TEST_F(ScriptedMonitor, RefreshSamplesTheSevenTablesInOrderAndStampsTheTime)
{
    ASSERT_TRUE(Start());
    QWidget board; // the dashboard, which a density change redraws
    int redraws = 0;
    w->RegisterView("main", {&board, {}, {}, [&] { ++redraws; }});
    w->Toolbar1Click("density");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, frmPerfMain::kNoData);
    w->Toolbar1MenuClick("d3");
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(gChartDensity, 0.5);

    w->Toolbar1Click("refresh");
    EXPECT_EQ(driver->Statements(), CycleStatements());
    EXPECT_EQ(w->lbTime->text(), "Last Refresh : 2024/01/31 14:05:09");
    for (clsTable* t : CounterTables::Sampled())
        EXPECT_EQ(t->pE(), 1);
    EXPECT_EQ(gSessionCountTable->GetValue(0, 1, 2), 1) << "sessions waiting on a lock";
    EXPECT_EQ(gStatTable->GetValueD(1, 1, 0, true), 0) << "no rate from one sample";

    AnswerCycle(13);
    Advance(5);
    w->Toolbar1Click("refresh");
    EXPECT_EQ(gStatTable->GetValueD(1, 2, 0, true), 3);
    EXPECT_EQ(w->lbTime->text(), "Last Refresh : 2024/01/31 14:05:14");
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(w->Toolbar1->isEnabled()) << "the refresh gives the controls back";

    const int before = redraws;
    w->Toolbar1MenuClick("d3");
    EXPECT_EQ(gChartDensity, 0.01);
    EXPECT_EQ(w->Toolbar1->Button("density")->text(), "High Density");
    EXPECT_EQ(redraws, before + 1);
}

// A failing load keeps the tables in step: its table moves on to an invalid column, the
// others are sampled, the stamp keeps its time. The message comes once, and again only
// when it changes.
TEST_F(ScriptedMonitor, AFailingQueryKeepsTheOldFiguresAndIsToldOnce)
{
    ASSERT_TRUE(Start());
    w->Toolbar1Click("refresh");
    const QString stamp = w->lbTime->text();
    driver->OnError(CounterTables::kEvent.load, 942, "table or view does not exist");
    AnswerCycle(13);
    driver->OnError(CounterTables::kEvent.load, 942, "table or view does not exist");
    Advance(10);
    w->Toolbar1Click("refresh");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(w->lbTime->text(), stamp);
    for (clsTable* t : CounterTables::Sampled())
        EXPECT_EQ(t->pE(), 2) << t->sqlLoad.toStdString();
    EXPECT_FALSE(gEventTable->IsValid(2));
    EXPECT_EQ(gEventTable->GetValue(1, 1), 100) << "the last good sample stays";
    EXPECT_EQ(gStatTable->GetValueD(1, 2, 0, true), 3) << "the others were sampled";

    Advance(10);
    w->Toolbar1Click("refresh");
    EXPECT_EQ(dialogs.shown.size(), 1) << "the same failure is not told again";
    driver->OnError(CounterTables::kEvent.load, 1013, "user requested cancel of current operation");
    w->Toolbar1Click("refresh");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "ORA-01013: user requested cancel of current operation");

    AnswerCycle(20);
    Advance(10);
    w->Toolbar1Click("refresh");
    EXPECT_EQ(w->lbTime->text(), "Last Refresh : 2024/01/31 14:05:39");
    EXPECT_EQ(gEventTable->GetValueD(1, gEventTable->pE(), 0, true), 0) << "rates skip the invalid columns";
}

// The runners' flags, errors and what follows them.
TEST_F(ScriptedMonitor, RunnersRunQueriesAndStatementsByFlagAndReturnTheServersText)
{
    ASSERT_TRUE(Start());
    driver->OnQuery("select 1 from dual", QStringList{"A"}, {{1}});
    driver->OnExecute("begin null; end;");
    driver->OnError("select x from nowhere", 942, "table or view does not exist");
    struct Case {
        const char* sql;
        int flag;
        const char* result;
        int sent;
    } cases[] = {
        {"select 1 from dual", 0, "", 1},
        {"begin null; end;", 1, "", 1},
        {"select 1 from dual", 7, "", 0},
        {"select x from nowhere", 0, "ORA-00942: table or view does not exist", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        for (int runner = 0; runner < 2; ++runner) {
            driver->ClearCalls();
            const QString result = runner == 0 ? w->GetRecordSet(c.sql, c.flag) : w->RunSQL().GetRecordSet(c.sql, c.flag);
            EXPECT_EQ(result, QString::fromLatin1(c.result));
            EXPECT_EQ(driver->Statements().size(), c.sent);
            EXPECT_FALSE(w->imgRun->isVisible());
        }
    }
    // A failure keeps the rows of the query before it.
    ASSERT_TRUE(gPerfDynaset);
    ASSERT_TRUE(w->RunSQL().SQLsqldynaset);
    EXPECT_EQ(gPerfDynaset->RecordCount(), 1);
    EXPECT_EQ(w->RunSQL().SQLsqldynaset->RecordCount(), 1);
    EXPECT_FALSE(w->Timer1->isActive()) << "manual: the query form leaves the timer off";
    ChooseRate("60sec");
    w->RunSQL().GetRecordSet("select x from nowhere", 0);
    EXPECT_TRUE(w->Timer1->isActive()) << "a rate: the timer runs again";
}

// A refresh that falls due while the query form runs follows the statement; during a view's
// load (the window greyed out) it waits for the load's end.
TEST_F(ScriptedMonitor, ADueRefreshFollowsTheStatementAndNeverRunsInsideAViewsLoad)
{
    ASSERT_TRUE(Start());
    driver->OnQuery("select 1 from dual", QStringList{"A"}, {{1}});
    ChooseRate("10sec");
    Advance(10);
    EXPECT_EQ(w->RunSQL().GetRecordSet("select 1 from dual", 0), "");
    EXPECT_EQ(driver->Statements(), QStringList{"select 1 from dual"} + CycleStatements());

    driver->ClearCalls();
    Advance(10);
    MonitorRoutines::EnableAllObjects(false);
    EXPECT_FALSE(w->TabStrip1->isEnabled());
    w->RunSQL().GetRecordSet("select 1 from dual", 0);
    w->RunSQL().GetRecordSet("select 1 from dual", 0);
    Pump();
    EXPECT_EQ(Cycles(), 0) << "not between the load's statements";
    EXPECT_TRUE(w->Timer1->isActive());
    MonitorRoutines::EnableAllObjects(true);
    EXPECT_TRUE(WaitFor([&] { return Cycles() == 1; }, 5000));
    EXPECT_EQ(driver->Statements().mid(2), CycleStatements());
}

// Nested greying: only the outermost enable gives the controls back; the help button stays.
TEST_F(ScriptedMonitor, EnableAllObjectsNestsAndLeavesHelpAlone)
{
    ASSERT_TRUE(Start());
    bool viewEnabled = true;
    QWidget view;
    w->RegisterView("others", {&view, {}, [&](bool on) { viewEnabled = on; }, {}});
    MonitorRoutines::EnableAllObjects(false);
    MonitorRoutines::EnableAllObjects(false);
    EXPECT_FALSE(w->Toolbar1->isEnabled());
    EXPECT_FALSE(viewEnabled);
    EXPECT_TRUE(w->Toolbar2->isEnabled());
    MonitorRoutines::EnableAllObjects(true);
    EXPECT_FALSE(w->Toolbar1->isEnabled()) << "the outer load still runs";
    EXPECT_FALSE(viewEnabled);
    MonitorRoutines::EnableAllObjects(true);
    EXPECT_TRUE(w->Toolbar1->isEnabled());
    EXPECT_TRUE(w->TabStrip1->isEnabled());
    EXPECT_TRUE(viewEnabled);
    MonitorRoutines::EnableAllObjects(true);
    EXPECT_EQ(MonitorRoutines::DisabledDepth(), 0) << "an enable too many changes nothing";
}

// While a refresh waits on the server the window stays live: the timer keeps firing and
// starts nothing, closing is refused, and the refresh ends as one cycle.
TEST_F(ScriptedMonitor, ATimerThatKeepsFiringDuringARefreshStartsNoSecond)
{
    ASSERT_TRUE(Start());
    ChooseRate("10sec");
    std::atomic<bool> release{false};
    driver->OnQuery(CounterTables::kEvent.load, QStringList{"A", "B"}, {{"SQL*Net message from client", 100}}).action =
        [&release](QVector<OraBind>&) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    int ticks = 0;
    bool refusedClose = false;
    QTimer firing;
    firing.setInterval(10);
    QObject::connect(&firing, &QTimer::timeout, [&] {
        Advance(10);
        w->Timer1_Timer();
        if (++ticks == 3) {
            EXPECT_TRUE(w->imgRun->isVisible());
            EXPECT_FALSE(w->Toolbar1->isEnabled());
            QCloseEvent close;
            QApplication::sendEvent(w.get(), &close);
            refusedClose = !close.isAccepted();
        }
        if (ticks == 5)
            release = true;
    });
    firing.start();
    w->Toolbar1Click("refresh");
    firing.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(refusedClose);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().text, "Halvane Monitor - scott@SCRIPT is running and cannot be closed.");
    const int cyclesAfterButton = Cycles();
    EXPECT_EQ(driver->Statements().mid(0, 7), CycleStatements());
    // The ticks that came meanwhile are looked at once, after it: one refresh is due.
    Pump(200);
    EXPECT_EQ(Cycles(), cyclesAfterButton + 1);
    EXPECT_FALSE(w->imgRun->isVisible());
}

// Tabs show one view at a time; the views that bring their own controls cover the toolbars.
TEST_F(ScriptedMonitor, TabsShowOneViewAndHelpFollowsTheView)
{
    QWidget top;
    w = std::make_unique<frmPerfMain>();
    w->RegisterView("topsql", {&top, {}, {}, {}});
    w->SetClock([this] { return now; });
    ASSERT_TRUE(w->Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
    w->show();
    const int topsql = 4;
    ASSERT_EQ(w->TabStrip1->tabData(topsql).toString(), "topsql");
    w->TabClick(topsql);
    EXPECT_EQ(w->CurrentKey(), "topsql");
    EXPECT_TRUE(top.isVisible());
    EXPECT_FALSE(w->Page("main")->isVisible());
    EXPECT_LT(top.geometry().top(), w->TabStrip1->geometry().top()) << "covers the toolbar row";
    EXPECT_LE(top.geometry().left(), w->Toolbar1->geometry().left());
    w->TabClick(1);
    EXPECT_EQ(w->CurrentKey(), "detail");
    EXPECT_FALSE(top.isVisible());
    EXPECT_EQ(w->Page("detail")->geometry().top(), w->TabStrip1->geometry().top());
    EXPECT_FALSE(w->Toolbar1->Button("kpi")->isEnabled()) << "no KPI editor in this program yet";
    // A change by the wheel or the keys shows its view as a click does.
    w->TabStrip1->setCurrentIndex(topsql);
    EXPECT_EQ(w->CurrentKey(), "topsql");
    EXPECT_TRUE(top.isVisible());
}
