#include "MonitorFixture.h"

#include "companion/LoginForm.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/EventWait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

QStringList Tabs(const frmPerfMain& w)
{
    QStringList out;
    for (int i = 0; i < w.TabStrip1->count(); ++i)
        out << w.TabStrip1->tabText(i);
    return out;
}

const QStringList kSevenTabs{"Instance", "Statistic", "Current Session", "Session History", "Top SQL", "Datafile", "Others"};
const QStringList kSixTabs{"Instance", "Statistic", "Current Session", "Top SQL", "Datafile", "Others"};

} // namespace

// How the command line decides the logon, the debug switch and the caption.
TEST_F(ScriptedMonitor, CommandLineChoosesTheLogonTheDebugSwitchAndTheCaption)
{
    struct Case {
        QStringList args;
        bool logonWindow;
        bool debug;
        const char* caption;
    } cases[] = {
        {{}, true, false, nullptr},
        {{"DEBUG"}, true, true, nullptr},
        // Lower case is no switch: a user without a server.
        {{"debug"}, false, false, "Halvane Monitor - debug@"},
        {{"scott", "SCRIPT"}, false, false, "Halvane Monitor - scott@SCRIPT"},
        {{"scott", "SCRIPT", "HIT_RATIO", "more"}, false, false, "Halvane Monitor - scott@SCRIPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        w = std::make_unique<frmPerfMain>();
        if (c.logonWindow) {
            const CancelledLogon seen = CancelStartUpLogon(*w, [&](const CompanionCommandLine&) {
                return w->Load(CommandLine(c.args));
            });
            EXPECT_EQ(seen, (CancelledLogon{false, "Login - Halvane Monitor", true}));
            EXPECT_EQ(w->DebugMode(), c.debug);
            EXPECT_TRUE(driver->Calls().isEmpty()) << "a cancelled logon opens nothing";
        } else {
            ASSERT_TRUE(w->Load(CommandLine(c.args, "tiger\n")));
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
            EXPECT_FALSE(w->DebugMode());
            EXPECT_FALSE(w->isMaximized()) << "the command line keeps the designed size";
            EXPECT_EQ(w->StatusTrail().value(0), "Connecting to database ...");
            const ScriptedDriver::Call logon = driver->Calls().value(0);
            EXPECT_EQ(logon.kind, "logon");
            EXPECT_EQ(logon.password, "tiger") << "the password comes from standard input alone";
        }
        w.reset();
        driver->ClearCalls();
    }
}

// The start-up's statements in their order; one that fails shows its own box and the
// start-up goes on to the end. Servers before release 10 get no Session History tab.
TEST_F(ScriptedMonitor, StartUpInitialisesTheElevenTablesAndAddsTheHistoryTabFromRelease10)
{
    driver->OnError(CounterTables::kFileStat.max, 942, "table or view does not exist");
    w = std::make_unique<frmPerfMain>();
    ASSERT_TRUE(w->Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
    QStringList sent = driver->Statements();
    sent.removeAll(QString()); // the logon's own calls
    const QStringList expected{CounterTables::kStat.max,     CounterTables::kStat.name,     CounterTables::kEvent.max,
                               CounterTables::kEvent.name,   CounterTables::kFileStat.max,  CounterTables::kSga.max,
                               CounterTables::kSga.name,     CounterTables::kSgaStat.max,   CounterTables::kSgaStat.name,
                               CounterTables::kLibCache.max, CounterTables::kLibCache.name};
    EXPECT_EQ(sent.filter(QRegularExpression("^select|^SELECT", QRegularExpression::CaseInsensitiveOption)), expected);
    ASSERT_EQ(dialogs.shown.size(), 1) << Shown(dialogs);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(dialogs.Last().title, Dialogs::ProductName());
    EXPECT_EQ(w->StatusTrail(), QStringList({"Connecting to database ...", "Retrieving data from database ...",
                                             "Initializing controls ...", "Completed"}));
    EXPECT_EQ(gStatTable->GetName(1), "user commits");
    EXPECT_EQ(gEventTable->GetIdxByName("SQL*Net message from client"), 1);
    EXPECT_EQ(gSgaTable->GetName(2), "sga:Database Buffers");
    EXPECT_EQ(gSessionCountTable->sqlLoad, CounterTables::kSessionCountLoad);
    EXPECT_FALSE(gStatTable->isLoaded()) << "nothing is sampled before the first refresh";
    EXPECT_EQ(w->MajorVersion(), 19);
    EXPECT_EQ(Tabs(*w), kSevenTabs);
    EXPECT_EQ(w->TabStrip1->tabData(3).toString(), "ash");
    EXPECT_EQ(w->Schedule().Caption(), "Manual");
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->CurrentKey(), "main");

    w.reset();
    driver->SetBanner("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0");
    w = std::make_unique<frmPerfMain>();
    ASSERT_TRUE(w->Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
    EXPECT_EQ(w->MajorVersion(), 9);
    EXPECT_EQ(Tabs(*w), kSixTabs);
    EXPECT_EQ(w->Page("ash"), nullptr);
}

// A logon that fails from the command line is told, then the logon window asks; cancelling
// it ends the program. A failing logon from the window ends it after its message.
TEST_F(ScriptedMonitor, AFailedLogonIsShownAndTheLogonWindowAsksAgain)
{
    driver->RejectLogon("SCOTT", 1017, "invalid username/password; logon denied");
    w = std::make_unique<frmPerfMain>();
    QString shownBeforeLogon;
    WhenLogonShows(*w, [&](companion::LoginForm* logon) {
        shownBeforeLogon = dialogs.shown.value(0).text;
        logon->cmdCancel->click();
    });
    EXPECT_FALSE(w->Load(CommandLine({"scott", "SCRIPT"}, "wrong\n")));
    EXPECT_EQ(shownBeforeLogon, "ORA-01017: invalid username/password; logon denied");
    EXPECT_EQ(dialogs.shown.size(), 1);

    w = std::make_unique<frmPerfMain>();
    AnswerLogon(*w, "scott", "wrong", "SCRIPT");
    EXPECT_FALSE(w->Load(CommandLine({})));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "ORA-01017: invalid username/password; logon denied");
}

// The logon as a new user makes it: halvane alone, SYSTEM/manager to DEMO. Every one of the
// eleven tables loads on the demo instance; DEMO, no DBA, is refused DBA_DATA_FILES as by
// the server and the start-up goes on.
TEST(MonitorOnDemo, StartsFromTheLogonWindowAndLoadsEveryTable)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    {
        frmPerfMain w;
        AnswerLogon(w, "SYSTEM", "manager", "DEMO");
        ASSERT_TRUE(w.Load(CommandLine({})));
        EXPECT_EQ(w.windowTitle(), "Halvane Monitor - SYSTEM@DEMO");
        EXPECT_TRUE(w.isMaximized());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        EXPECT_EQ(w.MajorVersion(), 19);
        EXPECT_EQ(Tabs(w), kSevenTabs);
        EXPECT_GT(gStatTable->pMaxName(), 0);
        // Both of the instance's events must be reachable by name (row 0 never is).
        EXPECT_GE(gEventTable->GetIdxByName("enq: TX - row lock contention"), 1);
        EXPECT_GE(gEventTable->GetIdxByName("SQL*Net message from client"), 1);
        EXPECT_GE(gFileStatTable->pMaxName(), 1);
        EXPECT_GE(gSgaStatTable->GetIdxByName("shared pool:sql area"), 1);
        EXPECT_GE(gLibCacheTable->GetIdxByName("SQL AREA"), 1);
    }
    frmPerfMain w;
    ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO"}, "demo\n")));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(w.StatusTrail().last(), "Completed");
}
