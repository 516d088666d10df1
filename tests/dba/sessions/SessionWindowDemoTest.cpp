// The session window on the demo instance with its session held by another call, as behind a
// slow statement or the detail frame's sample: it closes and goes at once, its list's statements
// end without it, and it opens and reconnects at once, reading what the list needs behind the
// window.
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/frmViewSess.h"
#include "dba/sessions/ucSessionList.h"
#include "ora/OraCallMutex.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/OutlivingThreads.h"
#include "platform/ProgramFolder.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/FreedSession.h"
#include "support/ora/HeldSession.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <memory>

namespace {

const char* kNoRight = "You do not have sufficient privileges to view session information!";

class SessionWindowDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        ProgramFolder::Seed();
        LoadEventClasses();
    }
    static frmViewSess* Open(const OraDatabasePtr& db, const QString& user)
    {
        auto* w = new frmViewSess;
        w->username = user;
        w->servername = "DEMO";
        w->oraSession = db->Session();
        w->oraDatabase = db;
        w->resize(1000, 700);
        w->Show();
        return w;
    }
    static void Reconnect(frmViewSess* w, const OraDatabasePtr& db, const QString& user)
    {
        w->oraSession = db->Session();
        w->oraDatabase = db;
        w->username = user;
        w->ResetSQLConnection();
    }
    // Whether nothing holds the connection's session any more once the test lets go of it:
    // a session that lived on would end inside the next test's instance.
    static bool Released(OraDatabasePtr& db)
    {
        const std::weak_ptr<OraSession> session = db->Session();
        db.reset();
        return WaitFor([&] { return session.expired(); }, 30000);
    }
    static bool Waits(const OraDatabasePtr& db, int ms = 10000)
    {
        return WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, ms);
    }

    RecordingDialogs dialogs;
};

} // namespace

// Closed or deleted while what its list asked for waits for the held session or runs: the
// window goes at once, the statement is broken off once it runs though nobody is there to ask
// again, nothing comes back to the window, and the session is free.
TEST_F(SessionWindowDemo, ClosedOrDeletedWhileItsListWaitsOrRunsItGoesAtOnceAndItsSessionIsFreed)
{
    const QString hours = "select count(*) from employees a, employees b, employees c, employees d,"
                          " employees e, employees f, employees g, employees h";
    struct Case {
        const char* name;
        bool held;     // the session is held when the refresh is asked for
        bool longCall; // a long statement runs on the list's worker, the refresh behind it
        bool close;    // closed as the user does; otherwise deleted
    };
    const Case cases[] = {
        {"closed, its refresh waiting for the session", true, false, true},
        {"deleted, its refresh waiting for the session", true, false, false},
        {"closed, a long statement running and the refresh behind it", false, true, true},
        {"closed as its refresh starts", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OraDatabasePtr db = Logon("system/manager");
        frmViewSess* w = Open(db, "SYSTEM");
        w->List()->WaitUntilIdle();
        ASSERT_TRUE(w->List()->CanViewSessions());
        std::unique_ptr<HeldSession> held;
        if (c.held)
            held = std::make_unique<HeldSession>(db->Session());
        auto failure = std::make_shared<QString>("<not broken>");
        if (c.longCall) {
            w->List()->Worker()->Queue().Post(w->List(), [db, failure, hours] {
                try {
                    Rows(db, hours);
                } catch (const std::exception& e) {
                    *failure = OraError::TextOf(e);
                }
            });
            const std::thread::id worker = w->List()->Worker()->Queue().ThreadId();
            ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().WhileHeldBy(worker, [] {}); }, 10000));
        }
        w->ToolbarClick("Refresh");
        if (c.held)
            ASSERT_TRUE(Waits(db));
        // Only for a close that waits: the test must end all the same.
        QObject timers;
        QTimer::singleShot(5000, &timers, [&held] {
            if (held)
                held->Release();
        });
        QTimer::singleShot(15000, &timers, [weak = std::weak_ptr<OraDatabase>(db)] {
            if (const OraDatabasePtr d = weak.lock())
                d->Cancel();
        });
        QPointer<frmViewSess> alive(w);
        QElapsedTimer t;
        t.start();
        if (c.close)
            EXPECT_TRUE(w->close());
        if (alive)
            delete w;
        const qint64 took = t.elapsed();
        EXPECT_LT(took, 4000) << "the window waited for its list";
        if (c.held) {
            EXPECT_GT(db->Session()->CallMutex().Waiting(), 0) << "the window waited for its list";
            held->Release();
        }
        EXPECT_TRUE(FreedWithin(db, 60000)) << "the list's statement went on after the window went";
        if (c.longCall)
            EXPECT_TRUE(failure->startsWith("ORA-01013")) << failure->toStdString();
        held.reset();
        Pump(50);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        EXPECT_TRUE(Released(db));
    }
    // The workers ended on their own, not at the program's end.
    EXPECT_TRUE(OutlivingThreads::WaitForAll(std::chrono::seconds(30)));
}

// The server's version and the user's right are read behind the window: it opens, and
// reconnects, at once with the session held; a refresh asked for meanwhile lists once they are
// back and by them, and an answer for a connection given up meanwhile counts for nothing.
TEST_F(SessionWindowDemo, OpensAndReconnectsAtOnceWithItsSessionHeldAndListsByTheAnswersOnceBack)
{
    struct Case {
        const char* name;
        // Opens the window, or reconnects it, with what it reads held; returns the window.
        std::function<frmViewSess*(const OraDatabasePtr& system, const OraDatabasePtr& demo)> open;
        bool listed; // the refresh lists the sessions; otherwise the user is told of the right
    };
    const Case cases[] = {
        {"opened as SYSTEM", [](const OraDatabasePtr& system, const OraDatabasePtr&) { return Open(system, "SYSTEM"); },
         true},
        {"opened as DEMO", [](const OraDatabasePtr&, const OraDatabasePtr& demo) { return Open(demo, "DEMO"); }, false},
        {"reconnected from SYSTEM to DEMO",
         [](const OraDatabasePtr& system, const OraDatabasePtr& demo) {
             frmViewSess* w = Open(Logon("system/manager"), "SYSTEM");
             w->List()->WaitUntilIdle();
             Reconnect(w, demo, "DEMO");
             (void)system;
             return w;
         },
         false},
        {"reconnected to DEMO and at once to SYSTEM",
         [](const OraDatabasePtr& system, const OraDatabasePtr& demo) {
             frmViewSess* w = Open(Logon("system/manager"), "SYSTEM");
             w->List()->WaitUntilIdle();
             Reconnect(w, demo, "DEMO");
             Reconnect(w, system, "SYSTEM");
             return w;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        OraDatabasePtr system = Logon("system/manager"), demo = Logon("demo/demo");
        auto heldSystem = std::make_unique<HeldSession>(system->Session());
        auto heldDemo = std::make_unique<HeldSession>(demo->Session());
        QObject timers; // only for an open that waits: the test must end all the same
        QTimer::singleShot(5000, &timers, [&] {
            heldSystem->Release();
            heldDemo->Release();
        });
        QElapsedTimer t;
        t.start();
        std::unique_ptr<frmViewSess> w(c.open(system, demo));
        ASSERT_TRUE(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_LT(t.elapsed(), 4000) << "the window read on its own thread";
        EXPECT_TRUE(WaitFor([&] { return system->Session()->CallMutex().Waiting() + demo->Session()->CallMutex().Waiting() > 0; }, 3000))
            << "the window read on its own thread";
        w->ToolbarClick("Refresh");
        EXPECT_EQ(w->List()->Grid()->rows(), 0);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        heldSystem->Release();
        heldDemo->Release();
        w->List()->WaitUntilIdle();
        Pump(50);
        EXPECT_EQ(w->List()->CanViewSessions(), c.listed);
        if (c.listed) {
            EXPECT_GT(w->List()->Grid()->rows(), 0);
            EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        } else {
            EXPECT_EQ(w->List()->Grid()->rows(), 0);
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.Last().text, kNoRight);
        }
        heldSystem.reset();
        heldDemo.reset();
        w.reset();
        EXPECT_TRUE(Released(system));
        EXPECT_TRUE(Released(demo));
    }
}

// The automatic refresh of the list switched Off while its sample waits for the held session:
// the sample is broken once it runs, nothing of it reaches the list, and no box comes up.
TEST_F(SessionWindowDemo, SwitchingTheAutomaticRefreshOffBreaksTheRunningSample)
{
    OraDatabasePtr db = Logon("system/manager");
    frmViewSess* w = Open(db, "SYSTEM");
    w->List()->WaitUntilIdle();
    ASSERT_TRUE(w->List()->CanViewSessions());
    w->ChooseAutoRefresh("5s");
    ASSERT_EQ(w->List()->Grid()->rows(), 0);
    {
        HeldSession held(db->Session());
        w->ToolbarClick("Refresh");
        ASSERT_TRUE(Waits(db));
        w->ChooseAutoRefresh("Off");
    }
    w->List()->WaitUntilIdle();
    Pump(50);
    EXPECT_EQ(w->List()->Grid()->rows(), 0) << "the sample ran on after the refresh was switched off";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    // Asked for again, the list fills: the break was the sample's alone.
    w->ToolbarClick("Refresh");
    w->List()->WaitUntilIdle();
    EXPECT_GT(w->List()->Grid()->rows(), 0);
    delete w;
    EXPECT_TRUE(Released(db));
}

// A refresh that waits, for the session another statement holds or for the version and right
// being read behind it, says so above the list until it starts; switching the automatic
// refresh off drops it, and the text with it.
TEST_F(SessionWindowDemo, ARefreshThatWaitsSaysSoUntilItStartsOrIsDropped)
{
    const QString waiting = "Refreshing when the running query ends ...";
    struct Case {
        const char* name;
        bool heldAtOpen; // the window opens with the session held: its version and right wait
        bool dropped;    // the automatic refresh is switched off while the refresh waits
    };
    const Case cases[] = {
        {"waiting for the held session", false, false},
        {"waiting for the version and right", true, false},
        {"dropped by the automatic refresh switched off", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        OraDatabasePtr db = Logon("system/manager");
        std::unique_ptr<HeldSession> held;
        if (c.heldAtOpen)
            held = std::make_unique<HeldSession>(db->Session());
        std::unique_ptr<frmViewSess> w(Open(db, "SYSTEM"));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QLabel* text = w->List()->WaitingLabel();
        ASSERT_TRUE(text);
        if (!c.heldAtOpen) {
            w->List()->WaitUntilIdle();
            ASSERT_TRUE(w->List()->CanViewSessions());
            held = std::make_unique<HeldSession>(db->Session());
        }
        if (c.dropped)
            w->ChooseAutoRefresh("5s");
        EXPECT_FALSE(text->isVisible());
        w->ToolbarClick("Refresh");
        ASSERT_TRUE(WaitFor([&] { return text->isVisible(); }, 5000)) << "the refresh waited without a word";
        EXPECT_EQ(text->text(), waiting);
        EXPECT_EQ(w->List()->Grid()->rows(), 0);
        if (!c.heldAtOpen && !c.dropped) {
            Pump(100);
            PictureFolder::Shot(*w, "sesswin_refresh_waiting.png");
        }
        if (c.dropped) {
            w->ChooseAutoRefresh("Off");
            EXPECT_FALSE(text->isVisible()) << "the dropped refresh still said it waited";
        }
        held->Release();
        w->List()->WaitUntilIdle();
        Pump(50);
        EXPECT_FALSE(text->isVisible());
        EXPECT_EQ(text->text(), QString());
        if (c.dropped)
            EXPECT_EQ(w->List()->Grid()->rows(), 0) << "the dropped refresh listed";
        else
            EXPECT_GT(w->List()->Grid()->rows(), 0) << "the refresh did not run once the session was free";
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        held.reset();
        w.reset();
        EXPECT_TRUE(Released(db));
    }
}
