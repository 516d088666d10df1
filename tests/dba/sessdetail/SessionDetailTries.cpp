// The session window's details as a new user meets them, on DEMO: Tools > Session Window as
// SYSTEM, two DEMO sessions where the second waits for the first's update, the waiter picked
// in the list: General with LOCKED, its wait and its UPDATE; Auto 10 s on Session Details; a
// pie slice; History after some samples; Captured SQL; Locks; Locked By; the SQL Advisor
// link; the arrow keys held through the list under refreshes, and the window closed during a
// sample; an advisor run during the refreshes, given up on. The pictures are kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessdetail/ucSessDetails.h"
#include "dba/sessdetail/ucSessionDetailFrame.h"
#include "dba/sessions/SessionWindowKinds.h"
#include "dba/sessions/frmViewSess.h"
#include "dba/sessions/ucSessionList.h"
#include "dba/topsql/TuningStandIn.h"
#include "dba/topsql/frmSQLAdv.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "ora/OraCallMutex.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <cstdio>
#include <thread>
#include <atomic>
#include <memory>
#include <vector>

namespace {

ucSessionDetailFrame* FrameOf(frmViewSess* w)
{
    return w->findChild<ucSessionDetailFrame*>();
}

// The session window as a new user opens it: its command, then the logon as SYSTEM on DEMO.
frmViewSess* OpenSessionWindowAsSystem(MDIForm1& frame)
{
    auto* logon = new LoginForm(&frame);
    Pump(300);
    frame.Item("mnuSessWindow")->trigger();
    Pump(300);
    logon->username->setText("SYSTEM");
    logon->password->setText("manager");
    logon->servername->setEditText("DEMO");
    logon->connect->click();
    frmViewSess* w = nullptr;
    WaitFor([&] {
        for (QMdiSubWindow* s : frame.findChildren<QMdiSubWindow*>())
            if ((w = qobject_cast<frmViewSess*>(s->widget())))
                return true;
        return false;
    }, 20000);
    return w;
}

// The session window opened as above, maximized in a main window of its own, with its detail
// frame; what a try registers is let go after the main window has gone.
struct SessionWindowTry {
    SessionWindowTry()
    {
        ProgramFolder::Seed();
        LoadEventClasses();
        RegisterSessionWindowKinds();
        ucSessionDetailFrame::Register();
    }
    // False when the window or its frame did not come.
    bool Open()
    {
        frame = std::make_unique<MDIForm1>();
        frame->resize(1500, 950);
        frame->show();
        w = OpenSessionWindowAsSystem(*frame);
        sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
        if (!sub)
            return false;
        sub->showMaximized();
        details = FrameOf(w);
        return details != nullptr;
    }
    // Five more sessions to walk through, listed.
    ucMyGrid3* ListedWithFiveMore()
    {
        for (int i = 0; i < 5; ++i)
            others.push_back(Logon("demo/demo"));
        w->ToolbarClick("Refresh");
        w->List()->WaitUntilIdle();
        return w->List()->Grid();
    }

    RecordingDialogs dialogs;
    const std::shared_ptr<void> unregister{nullptr, [](void*) { SessionDetailPanel::Register(nullptr); }};
    std::unique_ptr<MDIForm1> frame;
    frmViewSess* w = nullptr;
    QMdiSubWindow* sub = nullptr;
    ucSessionDetailFrame* details = nullptr;
    std::vector<OraDatabasePtr> others;
};

} // namespace

TEST(SessionDetailTries, TheWaitingSessionAsSystemSeesIt)
{
    SessionWindowTry session;
    ASSERT_TRUE(session.Open());
    const RecordingDialogs& dialogs = session.dialogs;
    MDIForm1* frame = session.frame.get();
    frmViewSess* w = session.w;
    ucSessionDetailFrame* details = session.details;

    auto holderSession = OraSession::Create();
    auto holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    auto waiterSession = OraSession::Create();
    auto waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
    holderSession->BeginTrans();
    waiterSession->BeginTrans();
    const QString waiterSid = OwnSid(waiter);
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 100 WHERE EMP_ID = 104");
    const QString update = "UPDATE EMPLOYEES SET SALARY = SALARY + 5 WHERE EMP_ID = 105";
    auto waiting = std::async(std::launch::async, [&] { return ErrorCode([&] { waiter->ExecuteSQL(update); }); });
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        holderSession->Rollback();
        waiting.wait();
        waiterSession->Rollback();
    });
    int row = 0;
    WaitFor([&] {
        w->ToolbarClick("Refresh");
        w->List()->WaitUntilIdle();
        for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
            if (w->List()->Grid()->TextMatrix(r, 1) == waiterSid)
                row = r;
        return row > 0 && w->List()->Grid()->CheckCellIcon(QString::number(row), "1", "LOCKING");
    }, 15000);
    ASSERT_GT(row, 0);
    // The user clicks the waiter.
    w->List()->Grid()->SetRow(row);
    w->List()->Grid()->NotifyMouseUp(1, 0, 10, 10);
    details->WaitUntilIdle();
    Pump(300);
    ucSessDetails* panel = details->ucSessDetails1();
    EXPECT_EQ(panel->msfD()->TextMatrix(8, 1), "LOCKED");
    EXPECT_EQ(panel->msfD()->TextMatrix(11, 1), "enq: TX - row lock contention");
    EXPECT_EQ(panel->rtbSyntaxPF1()->Text(), update);
    PictureFolder::Shot(*frame, "sessdetail_1_general.png");

    // Auto 10 s on Session Details: the timer samples the waiter again.
    w->ChooseAutoRefresh("10s");
    w->RefreshOption(1)->click();
    const int before = panel->Sampler().SessionTable().rows();
    WaitFor([&] { return panel->Sampler().SessionTable().rows() > before; }, 25000);
    EXPECT_GT(panel->Sampler().SessionTable().rows(), before);
    w->ChooseAutoRefresh("Off");
    details->WaitUntilIdle();

    panel->SelectPieSlice("Application", 1);
    Pump(200);
    EXPECT_TRUE(panel->optLast()->isChecked());
    EXPECT_EQ(panel->tabTopEvent()->tabText(panel->tabTopEvent()->currentIndex()), "Application");
    PictureFolder::Shot(*frame, "sessdetail_2_slice.png");

    for (const char* tab : {"History", "Captured SQL", "Locks", "Objects Accessed", "Locked By"}) {
        details->SelectTab(tab);
        details->WaitUntilIdle();
        Pump(400);
        PictureFolder::Shot(*frame, QString("sessdetail_3_%1.png").arg(QString(tab).replace(' ', '_')));
    }
    EXPECT_EQ(details->MSFlexGrid2()->TextMatrix(1, 1), "USERNAME");

    details->SelectTab("General");
    details->WaitUntilIdle();
    panel->OpenAdvisor();
    frmSQLAdv::Get()->WaitForRun();
    Pump(300);
    PictureFolder::Shot(*frame, "sessdetail_4_advisor.png");
    frmSQLAdv::Get()->close();
    delete frmSQLAdv::Get();
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(QString(d.text).replace("\n", " / ")));
}

TEST(SessionDetailTries, ArrowKeysHeldThroughTheListDuringRefreshesThenTheWindowClosedDuringASample)
{
    SessionWindowTry session;
    ASSERT_TRUE(session.Open());
    const RecordingDialogs& dialogs = session.dialogs;
    MDIForm1* frame = session.frame.get();
    frmViewSess* w = session.w;
    QMdiSubWindow* sub = session.sub;
    ucSessionDetailFrame* details = session.details;

    ucMyGrid3* grid = session.ListedWithFiveMore();
    ASSERT_GT(grid->rows(), 5);

    // Automatic refresh of the details, and a faster tick of the user's own on top of it.
    w->ChooseAutoRefresh("5s");
    w->RefreshOption(1)->click();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, details, [&] { details->RefreshDetails(-1, -1); });
    tick.start(1000);

    // The down arrow held: a key every 30 ms from the first row to the last, and back up.
    grid->SetRow(1);
    grid->NotifyMouseUp(1, 0, 10, 10);
    grid->setFocus();
    for (int i = 0; i < grid->rows() + 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        Pump(30);
    }
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        Pump(30);
    }
    tick.stop();
    details->WaitUntilIdle();
    Pump(300);
    const int row = grid->Row();
    ASSERT_GT(row, 0);
    const QString picked = grid->TextMatrix(row, 1);
    ucSessDetails* panel = details->ucSessDetails1();
    EXPECT_EQ(panel->msfD()->TextMatrix(1, 1), picked) << "the details show the session picked last";
    EXPECT_EQ(details->LastSID(), picked.toInt());
    PictureFolder::Shot(*frame, "sessdetail_5_after_arrows.png");

    // The window closed while a sample runs: it goes at once, with no word.
    details->RefreshDetails(-1, -1);
    const QPointer<QMdiSubWindow> alive(sub);
    sub->close();
    WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }, 10000);
    EXPECT_TRUE(alive.isNull());
    Pump(200);
    PictureFolder::Shot(*frame, "sessdetail_6_closed.png");
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();
}

// The list refreshing on its own every second while the arrow keys are held through it, then
// the window closed during a sample with the session held by another call: no key waits for a
// refresh, no box, and the window goes at once.
TEST(SessionDetailTries, TheListRefreshingEverySecondUnderHeldArrowKeysThenClosedDuringASample)
{
    SessionWindowTry session;
    ASSERT_TRUE(session.Open());
    const RecordingDialogs& dialogs = session.dialogs;
    MDIForm1* frame = session.frame.get();
    frmViewSess* w = session.w;
    QMdiSubWindow* sub = session.sub;
    ucSessionDetailFrame* details = session.details;
    ucMyGrid3* grid = session.ListedWithFiveMore();
    ASSERT_GT(grid->rows(), 5);
    int refreshed = 0;
    QObject::connect(w->List(), &ucSessionList::Refreshed, w, [&] { ++refreshed; });
    // A second: faster than the menu offers, as a busy user's clicks come.
    w->List()->AutoRefresh("1000", "Header");

    grid->SetRow(1);
    grid->NotifyMouseUp(1, 0, 10, 10);
    grid->setFocus();
    // Down to the end and up again, a key every 30 ms, through three refreshes of the list.
    qint64 slowest = 0;
    QElapsedTimer t, all;
    all.start();
    Qt::Key key = Qt::Key_Down;
    int keys = 0;
    while (refreshed < 3 && all.elapsed() < 60000) {
        if (grid->Row() >= grid->rows())
            key = Qt::Key_Up;
        else if (grid->Row() <= 1)
            key = Qt::Key_Down;
        t.start();
        QTest::keyClick(QApplication::focusWidget(), key);
        slowest = std::max(slowest, t.elapsed());
        ++keys;
        Pump(30);
    }
    EXPECT_GE(refreshed, 3) << "the list refreshed on its own meanwhile";
    EXPECT_LT(slowest, 4000) << "a key waited for a statement";
    PictureFolder::Shot(*frame, "sessdetail_7_arrows_under_refresh.png");
    details->WaitUntilIdle();
    w->List()->WaitUntilIdle();
    Pump(300);
    const int row = grid->Row();
    if (row > 0 && !grid->RowIsGroup(row)) {
        EXPECT_EQ(details->LastSID(), grid->TextMatrix(row, 1).toInt()) << "the details show the row picked last";
    }
    PictureFolder::Shot(*frame, "sessdetail_8_after_arrows_under_refresh.png");

    // Closed during a sample that waits for the session, the list's refresh behind it.
    const OraDatabasePtr db = w->oraDatabase;
    std::promise<void> go;
    std::atomic<bool> release{false};
    std::thread holder([&] {
        const std::lock_guard<OraCallMutex> lock(db->Session()->CallMutex());
        go.set_value();
        for (int i = 0; i < 10000 && !release; ++i)
            QThread::msleep(1);
    });
    go.get_future().wait();
    details->RefreshDetails(-1, -1);
    w->ToolbarClick("Refresh");
    WaitFor([&] { return db->Session()->CallMutex().Waiting() > 1; }, 10000);
    const QPointer<QMdiSubWindow> alive(sub);
    t.start();
    sub->close();
    WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }, 10000);
    const qint64 closing = t.elapsed();
    EXPECT_TRUE(alive.isNull());
    EXPECT_LT(closing, 4000) << "the close waited for the held session";
    release = true;
    holder.join();
    Pump(200);
    PictureFolder::Shot(*frame, "sessdetail_9_closed_under_refresh.png");
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();
    std::printf("%d keys, slowest %lld ms, %d refreshes, close %lld ms\n", keys, static_cast<long long>(slowest),
                refreshed, static_cast<long long>(closing));
}

// An advisor run started from the details while the list and the details refresh on their
// own and the arrow keys move through the list: the run's statements take their turn on the
// window's session, the details catch up once the advisor window is closed (which breaks the
// run off), and the window then closes during a sample. No box all along.
TEST(SessionDetailTries, AnAdvisorRunDuringRefreshesClosedThenTheWindowClosedDuringASample)
{
    RecordingDialogs dialogs;
    ProgramFolder::Seed();
    LoadEventClasses();
    RegisterSessionWindowKinds();
    ucSessionDetailFrame::Register();
    const std::shared_ptr<void> unregister(nullptr, [](void*) { SessionDetailPanel::Register(nullptr); });
    TuningStandIn tuning(Logon("system/manager"));
    auto frame = std::make_unique<MDIForm1>();
    frame->resize(1500, 950);
    frame->show();
    frmViewSess* w = OpenSessionWindowAsSystem(*frame);
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    ucSessionDetailFrame* details = FrameOf(w);
    ASSERT_NE(details, nullptr);

    // A session that waits on a row: its statement is the one to advise.
    auto holderSession = OraSession::Create();
    auto holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    auto waiterSession = OraSession::Create();
    auto waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
    holderSession->BeginTrans();
    waiterSession->BeginTrans();
    const QString waiterSid = OwnSid(waiter);
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 100 WHERE EMP_ID = 104");
    auto waiting = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 5 WHERE EMP_ID = 105"); });
    });
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        holderSession->Rollback();
        waiting.wait();
        waiterSession->Rollback();
    });
    int row = 0;
    WaitFor([&] {
        w->ToolbarClick("Refresh");
        w->List()->WaitUntilIdle();
        for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
            if (w->List()->Grid()->TextMatrix(r, 1) == waiterSid)
                row = r;
        return row > 0 && w->List()->Grid()->CheckCellIcon(QString::number(row), "1", "LOCKING");
    }, 15000);
    ASSERT_GT(row, 0);
    ucMyGrid3* grid = w->List()->Grid();
    grid->SetRow(row);
    grid->NotifyMouseUp(1, 0, 10, 10);
    details->WaitUntilIdle();
    ucSessDetails* panel = details->ucSessDetails1();
    ASSERT_EQ(panel->msfD()->TextMatrix(1, 1), waiterSid);

    w->ChooseAutoRefresh("5s");
    w->RefreshOption(1)->click();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, details, [&] { details->RefreshDetails(-1, -1); });
    tick.start(1000);

    // The advisor for the waiter's statement, a task that runs for long.
    panel->OpenAdvisor();
    frmSQLAdv* adv = frmSQLAdv::Get();
    EXPECT_TRUE(adv->IsRunning());
    Pump(300);
    PictureFolder::Shot(*adv, "sessdetail_7_advisor_running.png");
    // Meanwhile, back in the session window, the arrow keys, a key every 30 ms, up the list
    // to its top and one down.
    frame->activateWindow();
    WaitFor([&] { return QApplication::activeWindow() == frame.get(); }, 3000);
    grid->setFocus();
    Pump(50);
    for (int i = 0; i < grid->rows() + 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        Pump(30);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    Pump(300);
    PictureFolder::Shot(*frame, "sessdetail_8_during_advisor.png");
    EXPECT_TRUE(adv->IsRunning());

    // The user gives up on the advice: the run is broken off and the details catch up.
    adv->close();
    EXPECT_TRUE(WaitFor([&] { return adv->Worker()->Queue().IsIdle(); }, 20000)) << "the run went on";
    tick.stop();
    details->WaitUntilIdle();
    Pump(300);
    EXPECT_EQ(grid->Row(), 2);
    const QString picked = grid->TextMatrix(grid->Row(), 1);
    EXPECT_EQ(panel->msfD()->TextMatrix(1, 1), picked) << "the details show the session picked last";
    EXPECT_EQ(adv->txtAdv()->Text(), "");
    PictureFolder::Shot(*frame, "sessdetail_9_after_advisor.png");

    // A sample running when the window is closed.
    details->RefreshDetails(-1, -1);
    const QPointer<QMdiSubWindow> alive(sub);
    sub->close();
    WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }, 10000);
    EXPECT_TRUE(alive.isNull());
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();
    delete frmSQLAdv::Get();
}

// Ten sessions busy at once: four programs of their own running queries, and in this one a
// row held and five sessions waiting for it. The list by each measure, every tab of a
// running session's details, and that session killed while it runs.
TEST(SessionDetailTries, TenBusySessionsEveryTabAndAKill)
{
    if (DemoPeer::ServeIfPeer())
        return;
    RecordingDialogs dialogs;
    ProgramFolder::Seed();
    LoadEventClasses();
    RegisterSessionWindowKinds();
    ucSessionDetailFrame::Register();
    const std::shared_ptr<void> unregister(nullptr, [](void*) { SessionDetailPanel::Register(nullptr); });
    // About a second a statement: a refresh finds most of them inside one.
    const QString work = "select count(*) from employees a, employees b, employees c, employees d,"
                         " employees e, employees f, employees g";
    std::vector<std::unique_ptr<DemoPeer>> peers;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(std::make_unique<DemoPeer>());
        ASSERT_TRUE(peers.back()->Logon().ok);
        peers.back()->Send("repeat 30 " + work);
    }
    // However the try ends, the programs go with it, as programs that are killed.
    const std::shared_ptr<void> endPeers(nullptr, [&](void*) {
        for (auto& p : peers)
            p->KillHard();
    });
    // Six sessions of this program: one holds a row, five wait for it.
    auto holderSession = OraSession::Create();
    const OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    std::vector<OraSessionPtr> waiterSessions;
    std::vector<std::future<int>> waiting;
    for (int i = 0; i < 5; ++i) {
        waiterSessions.push_back(OraSession::Create());
        const OraSessionPtr session = waiterSessions.back();
        const OraDatabasePtr db = session->OpenDatabase("DEMO", "demo/demo");
        session->BeginTrans();
        // Once it has the row it lets it go again, for the next one waiting.
        waiting.push_back(std::async(std::launch::async, [session, db] {
            const int code = ErrorCode([&] { db->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 2 WHERE EMP_ID = 104"); });
            session->Rollback();
            return code;
        }));
    }
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        holderSession->Rollback();
        for (auto& w : waiting)
            w.wait();
    });

    auto frame = std::make_unique<MDIForm1>();
    frame->resize(1500, 950);
    frame->show();
    frmViewSess* w = OpenSessionWindowAsSystem(*frame);
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    ucSessionDetailFrame* details = FrameOf(w);
    ASSERT_NE(details, nullptr);
    if (w->List()->ShowSummary())
        w->ToolbarClick("switch");
    auto refresh = [&] {
        w->ToolbarClick("Refresh");
        w->List()->WaitUntilIdle();
        Pump(200);
    };
    WaitFor([&] {
        refresh();
        return w->StatusLabel(0)->text().toInt() >= 5 && w->StatusLabel(2)->text().toInt() >= 5;
    }, 30000);
    std::printf("active: %s inactive: %s locked: %s\n", qPrintable(w->StatusLabel(0)->text()),
                qPrintable(w->StatusLabel(1)->text()), qPrintable(w->StatusLabel(2)->text()));
    PictureFolder::Shot(*frame, "busy_0_general.png");
    for (int tab = 1; tab < w->Tabs()->count(); ++tab) {
        const QString key = w->Tabs()->tabText(tab);
        if (tab > 2 && key != "User I/O Wait")
            continue;
        w->TabClick(tab);
        w->List()->WaitUntilIdle();
        Pump(300);
        PictureFolder::Shot(*frame, QString("busy_1_%1.png").arg(QString(key).replace(' ', '_').replace('/', '_')));
    }
    w->TabClick(0);
    w->List()->WaitUntilIdle();

    // A peer's session: a program of its own, busy with its query.
    int row = 0;
    for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
        if (w->List()->Grid()->TextMatrix(r, 14) == "ACTIVE" && w->List()->Grid()->TextMatrix(r, 3) == "DEMO"
            && w->List()->Grid()->TextMatrix(r, 13).isEmpty())
            row = r;
    ASSERT_GT(row, 0);
    const QString sid = w->List()->Grid()->TextMatrix(row, 1);
    w->List()->Grid()->SetRow(row);
    w->List()->Grid()->NotifyMouseUp(1, 0, 10, 10);
    details->WaitUntilIdle();
    Pump(300);
    for (int t = 0; t < details->TabStrip1()->count(); ++t) {
        const QString tab = details->TabStrip1()->tabText(t);
        details->SelectTab(tab);
        details->WaitUntilIdle();
        Pump(400);
        PictureFolder::Shot(*frame, QString("busy_2_%1_%2.png").arg(t, 2, 10, QChar('0')).arg(QString(tab).replace(' ', '_')));
    }
    details->SelectTab("General");
    details->WaitUntilIdle();

    dialogs.Answer(Mb::Yes);
    w->List()->Grid()->SetRow(row);
    w->ToolbarClick("Kill");
    w->List()->WaitUntilIdle();
    refresh();
    PictureFolder::Shot(*frame, "busy_3_killed.png");
    bool gone = true;
    for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
        if (w->List()->Grid()->TextMatrix(r, 1) == sid)
            gone = false;
    std::printf("killed SID %s gone from the list: %d\n", qPrintable(sid), gone);
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(QString(d.text).replace("\n", " / ")));
}
