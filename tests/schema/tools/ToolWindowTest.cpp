// The tool windows' frame: its queries on the session's worker with the window live and its
// working controls locked, the failure text, the result set kept on a failure, closing,
// re-connecting and the splitters' limits.
#include "common/LogonHost.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/tools/ToolSplitter.h"
#include "schema/tools/ToolWindow.h"
#include "support/EventWait.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedDriver.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

class Probe : public ToolWindow {
public:
    Probe() : ToolWindow(QStringLiteral("Probe"))
    {
        button = new QPushButton(QStringLiteral("Go"), this);
        SetWorkingControls({button});
    }
    // A query opened by the waiting call on the worker.
    QString Open(const QString& sql)
    {
        OraDynasetPtr rows;
        const QString failure = RunOnSession([&](const OraDatabasePtr& db) { rows = db->CreateDynaset(sql, 0); });
        if (rows)
            opened = rows;
        return failure;
    }
    QPushButton* button;
    OraDynasetPtr opened;
};

struct RecordingHost : QuietMainWindowHost {
    QStringList delTabs;
    int resets = 0;
    QStringList captions;
    void DelTab(const QString& n) override { delTabs << n; }
    void ResetButtons() override { ++resets; }
    void UpdateChildCaption(const QString& n, const QString& c) override { captions << n + ":" + c; }
};

// The logon window as far as a reconnect asks it: connects with the given boxes.
struct BoxesLogon : LogonHost {
    BoxesLogon() { LogonHost::Set(this); }
    ~BoxesLogon() override { LogonHost::Set(nullptr); }
    void Login(const QString&, const QString&, const QString&, const QString&, bool, ChildWindow*, bool) override {}
    bool ShowModalForReconnect() override { return answer; }
    QString ServerText() const override { return server; }
    QString UserText() const override { return user; }
    QString PasswordText() const override { return pass; }
    void OpenConnection(const QString& s, const QString& u, const QString& p, OraSessionPtr& session,
                        OraDatabasePtr& database) override
    {
        session = OraSession::Create();
        database = session->OpenDatabase(s, u, p);
    }
    bool answer = true;
    QString server = "DEMO", user = "system", pass = "manager";
};

TEST(ToolWindowFrame, AFailedCallGivesTheServersTextAndFreesTheControls)
{
    Probe w;
    w.oraDatabase = Logon();
    EXPECT_EQ(w.Open("select 'first' from dual"), "");
    EXPECT_EQ(w.Open("select * from no_such_table_here"), "ORA-00942: table or view does not exist");
    EXPECT_TRUE(w.button->isEnabled());
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(w.Open("select 'second' x from dual"), "");
    EXPECT_EQ(w.opened->Fields()[0].Value().ToInvariantString(), "second");
}

TEST(ToolWindowFrame, AFailureWithoutTheServersTextGivesItsOwnDescription)
{
    const OraDatabasePtr db = Logon();
    db->LastServerErrReset();
    EXPECT_EQ(ToolWindow::FailureText(db, std::runtime_error("lost the line")), "lost the line");
    EXPECT_EQ(ToolWindow::FailureText(nullptr, OraError::Program("no session")), "no session");
}

TEST(ToolWindowFrame, AQueryRunsOnTheWorkerWithTheWindowLiveAndItsControlsLocked)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    std::atomic<bool> looked{false};
    driver->OnQuery("select slow from dual", {"SLOW"}, {{OraValue(QStringLiteral("done"))}}).action =
        [&](QVector<OraBind>&) {
            // Held until the window's own event loop has run a timer meanwhile.
            for (int i = 0; i < 2000 && !looked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    RecordingDialogs dialogs;
    Probe w;
    w.oraSession = OraSession::Create();
    w.oraDatabase = w.oraSession->OpenDatabase("SCRIPT", "SCOTT", "tiger");
    bool lockedMeanwhile = false, busyMeanwhile = false;
    QTimer::singleShot(20, [&] {
        lockedMeanwhile = !w.button->isEnabled();
        // a Reconnect As meanwhile is not refused: it waits for nothing and says nothing
        busyMeanwhile = w.Busy() && w.QueryReconnect();
        looked = true;
    });
    EXPECT_EQ(w.Open("select slow from dual"), "");
    EXPECT_TRUE(looked);
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(w.button->isEnabled());
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(w.opened->Fields()[0].Value().ToInvariantString(), "done");
}

TEST(ToolWindowFrame, ClosingDuringALongQueryBreaksTheQueryAndCloses)
{
    RecordingDialogs dialogs;
    RecordingHost host;
    QMdiArea area;
    auto* w = new Probe;
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    w->oraSession = OraSession::Create();
    w->oraDatabase = w->oraSession->OpenDatabase("DEMO", "demo/demo");
    const QPointer<QMdiSubWindow> alive(frame);
    bool hiddenAtOnce = false;
    QTimer::singleShot(200, [&] {
        frame->close();
        hiddenAtOnce = !frame->isVisible();
    });
    // Without the break the query runs for hours; this ends the test all the same.
    bool ranOn = false;
    const OraDatabasePtr db = w->oraDatabase;
    QObject thisTest; // the fallback must not fire into a later test
    QTimer::singleShot(20000, &thisTest, [&] {
        ranOn = true;
        db->Cancel();
    });
    const QString failure = w->Open("select count(*) from employees a, employees b, employees c, employees d,"
                                            " employees e, employees f, employees g, employees h");
    EXPECT_FALSE(ranOn);
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(failure.startsWith("ORA-01013")) << failure.toStdString();
    w->Say(failure); // what a window reports of its broken call: nothing
    for (int i = 0; i < 200 && alive; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(alive) << "the window is closed once its call has returned";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    // The session is free again for what comes next.
    EXPECT_EQ(Rows(db, "select 'x' from dual"), QStringList{"x"});
}

TEST(ToolWindowFrame, RequestsMadeDuringAQueryRunAfterItInTheOrderAsked)
{
    RecordingDialogs dialogs;
    Probe w;
    w.oraDatabase = Logon();
    const OraDatabasePtr db = w.oraDatabase;
    // Another thread holds the session, so the window's first query waits for it.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        const std::lock_guard<OraCallMutex> lock(db->Session()->CallMutex());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QStringList order;
    bool lockedBetween = false;
    w.RunOnSession([](const OraDatabasePtr& d) { d->CreateSql("CREATE TABLE tw_first (x NUMBER)", 2); },
                   [&](const QString& failure) {
                       order << "first:" + failure;
                       lockedBetween = !w.button->isEnabled() && w.Busy();
                   });
    EXPECT_TRUE(w.Busy());
    EXPECT_FALSE(w.button->isEnabled());
    // A query asked from a timer meanwhile waits its turn instead of being refused.
    QString second = "not run";
    QTimer::singleShot(0, &w, [&] {
        QTimer::singleShot(30, [&] { release = true; });
        second = w.Open("select count(*) from tw_first");
        order << "second:" + second;
    });
    w.RunOnSession([](const OraDatabasePtr& d) { d->CreateSql("INSERT INTO tw_first VALUES (1)", 2); },
                   [&](const QString& failure) { order << "third:" + failure; });
    ASSERT_TRUE(WaitFor([&] { return order.size() == 3; }));
    holder.join();
    // the third was asked before the timer's query
    EXPECT_EQ(order, QStringList({"first:", "third:", "second:"}));
    EXPECT_TRUE(lockedBetween);
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.button->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(w.opened->Fields()[0].Value().ToInvariantString(), "1");
}

TEST(ToolWindowFrame, ClosingDuringQueuedRequestsBreaksTheRunningOneAndDropsTheRest)
{
    RecordingDialogs dialogs;
    RecordingHost host;
    QMdiArea area;
    auto* w = new Probe;
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    w->oraDatabase = Logon();
    const OraDatabasePtr db = w->oraDatabase;
    const std::thread::id worker = w->Worker().Queue().ThreadId();
    int answers = 0;
    w->RunOnSession(
        [](const OraDatabasePtr& d) {
            d->CreateSql("CREATE TABLE tw_long AS SELECT COUNT(*) n FROM employees a, employees b, employees c,"
                         " employees d, employees e, employees f, employees g, employees h",
                         2);
        },
        [&](const QString&) { ++answers; });
    w->RunOnSession([](const OraDatabasePtr& d) { d->CreateSql("CREATE TABLE tw_after (x NUMBER)", 2); },
                    [&](const QString&) { ++answers; });
    // Closed once the long statement runs.
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().WhileHeldBy(worker, [] {}); }));
    const QPointer<QMdiSubWindow> alive(frame);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    // Without the break the statement runs for hours.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WaitFor([&] { return !alive; }, 20000));
    Pump(50);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    // the request asked after the broken one never ran
    EXPECT_EQ(Rows(db, "select count(*) from user_tables where table_name = 'TW_AFTER'"), QStringList{"0"});
}

TEST(ToolWindowFrame, ALoadLeavesItsWindowActive)
{
    // Locking the controls must not hand the focus on to another window of the main window.
    QMdiArea area;
    area.resize(900, 600);
    auto* first = new Probe;
    auto* second = new Probe;
    QMdiSubWindow* one = area.addSubWindow(first);
    QMdiSubWindow* two = area.addSubWindow(second);
    area.show();
    one->show();
    two->show();
    area.setActiveSubWindow(two);
    QApplication::setActiveWindow(&area);
    second->button->setFocus();
    Pump(20);
    ASSERT_EQ(area.activeSubWindow(), two);
    second->oraDatabase = Logon();
    EXPECT_EQ(second->Open("select 1 from dual"), "");
    Pump(20);
    EXPECT_EQ(area.activeSubWindow(), two);
    EXPECT_TRUE(second->button->hasFocus());
}

TEST(ToolWindowFrame, ClosingRemovesTheEntryOnlyOfANumberedWindowAndClearsTheBinds)
{
    RecordingHost host;
    for (int fidx : {0, 3}) {
        auto* w = new Probe;
        w->fidx = fidx;
        const OraDatabasePtr db = Logon();
        w->oraDatabase = db;
        db->Parameters().Add("owner", OraValue(QStringLiteral("SCOTT")), 1);
        w->close();
        Pump(10);
        EXPECT_EQ(db->Parameters().Count(), 0);
        EXPECT_FALSE(w->oraDatabase);
        delete w; // never shown: no deferred deletion runs for it
    }
    EXPECT_EQ(host.delTabs, QStringList{"3"});
    EXPECT_EQ(host.resets, 2);
}

TEST(ToolWindowFrame, ReconnectTakesTheNewSessionAndCaptionOrKeepsTheOldOne)
{
    RecordingHost host;
    BoxesLogon logon;
    RecordingDialogs dialogs;
    Probe w;
    w.fidx = 4;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    EXPECT_EQ(w.username, "DEMO");
    const OraDatabasePtr old = w.oraDatabase;
    old->Parameters().Add("owner", OraValue(QStringLiteral("DEMO")), 1);

    EXPECT_EQ(w.reConnect(), "");
    EXPECT_NE(w.oraDatabase, old);
    EXPECT_EQ(w.username, "SYSTEM");
    EXPECT_EQ(w.servername, "DEMO");
    EXPECT_EQ(old->Parameters().Count(), 0);
    EXPECT_EQ(host.captions, QStringList{"4:SYSTEM@DEMO"});
    EXPECT_EQ(Rows(w.oraDatabase, "select user from dual"), QStringList{"SYSTEM"});

    const OraDatabasePtr current = w.oraDatabase;
    logon.pass = "wrong";
    EXPECT_TRUE(w.reConnect().startsWith("Action Failed due to : ORA-01017"));
    EXPECT_EQ(w.oraDatabase, current);
    EXPECT_EQ(w.username, "SYSTEM");
    logon.answer = false;
    EXPECT_EQ(w.reConnect(), "CANCEL");
    EXPECT_EQ(host.captions.size(), 1);
}

TEST(ToolWindowFrame, ReconnectAsDuringAQueryLetsItEndOnTheOldSessionAndRunsWhatFollowsOnTheNew)
{
    RecordingHost host;
    BoxesLogon logon;
    RecordingDialogs dialogs;
    Probe w;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    const OraDatabasePtr old = w.oraDatabase;
    // Another thread holds the old session, so the window's query waits for it.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        const std::lock_guard<OraCallMutex> lock(old->Session()->CallMutex());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QStringList order;
    w.RunOnSession([](const OraDatabasePtr& d) { d->CreateSql("CREATE TABLE tw_before (x NUMBER)", 2); },
                   [&](const QString& failure) { order << "before:" + failure; });
    ASSERT_TRUE(w.Busy());
    EXPECT_TRUE(w.QueryReconnect());
    // Taken at once, while the old session is still held.
    EXPECT_EQ(w.reConnect(), "");
    EXPECT_NE(w.oraDatabase, old);
    EXPECT_EQ(w.username, "SYSTEM");
    w.RunOnSession([](const OraDatabasePtr& d) { d->CreateSql("CREATE TABLE tw_after_reconnect (x NUMBER)", 2); },
                   [&](const QString& failure) { order << "after:" + failure; });
    release = true;
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
    holder.join();
    EXPECT_EQ(order, QStringList({"before:", "after:"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // the query asked before the reconnect ran as DEMO, the one after it as SYSTEM
    EXPECT_EQ(Rows(w.oraDatabase, "select owner from all_tables where table_name = 'TW_BEFORE'"), QStringList{"DEMO"});
    EXPECT_EQ(Rows(w.oraDatabase, "select owner from all_tables where table_name = 'TW_AFTER_RECONNECT'"), QStringList{"SYSTEM"});
}

// Presses the bar, moves it to `to` (in the splitter's coordinates along its orientation) and
// lets it go, as the mouse does.
void Drag(ToolSplitter& s, int to)
{
    QSplitterHandle* h = s.handle(1);
    const bool across = s.orientation() == Qt::Horizontal;
    auto send = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, h->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(0, 0));
    EXPECT_TRUE(s.Dragging());
    const QPoint target = h->mapFrom(&s, across ? QPoint(to, 0) : QPoint(0, to));
    send(QEvent::MouseMove, target);
    send(QEvent::MouseButtonRelease, target);
    EXPECT_FALSE(s.Dragging());
}

TEST(ToolWindowFrame, SplittersStayWithinTheirLimits)
{
    struct Case {
        Qt::Orientation o;
        int floor; // a lower bound in pixels, or -1 for a tenth
        int to;
        int expected;
    };
    const Case cases[] = {
        {Qt::Horizontal, -1, 5, 100},   {Qt::Horizontal, -1, 990, 900}, {Qt::Horizontal, -1, 100, 100},
        {Qt::Horizontal, -1, 400, 400}, {Qt::Vertical, -1, 2, 80},      {Qt::Vertical, -1, 790, 720},
        {Qt::Vertical, 150, 120, 150},  {Qt::Vertical, 150, 300, 300},
    };
    for (const Case& c : cases) {
        QWidget top;
        ToolSplitter s(c.o, 75, &top);
        s.addWidget(new QWidget);
        s.addWidget(new QWidget);
        if (c.floor >= 0)
            s.SetLowerBound([f = c.floor] { return f; });
        s.resize(1000, 800);
        top.resize(1000, 800);
        top.show();
        Pump(10);
        Drag(s, c.to);
        EXPECT_EQ(s.BarPos(), c.expected) << c.o << " " << c.floor << " " << c.to;
    }
}

TEST(ToolWindowFrame, AReleaseWithoutAPressMovesNoBar)
{
    QWidget top;
    ToolSplitter s(Qt::Horizontal, 75, &top);
    s.addWidget(new QWidget);
    s.addWidget(new QWidget);
    s.resize(1000, 400);
    top.show();
    s.MoveBar(300);
    const int before = s.BarPos();
    QSplitterHandle* h = s.handle(1);
    QMouseEvent move(QEvent::MouseMove, QPoint(200, 0), h->mapToGlobal(QPoint(200, 0)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPoint(200, 0), h->mapToGlobal(QPoint(200, 0)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h, &up);
    EXPECT_EQ(s.BarPos(), before);
}

} // namespace
