// The session detail frame: its tabs and what each reads, the wait-event rule of the old
// servers, and on the demo instance a blocked update seen from its waiting session, tab by
// tab, with the statement, the statistics and the server's own errors.
#include "common/ColorThemes.h"
#include "ora/OraCallMutex.h"
#include "common/FieldText.h"
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessdetail/SessionDetailTabs.h"
#include "dba/sessdetail/ucSessDetails.h"
#include "dba/sessdetail/ucSessionDetailFrame.h"
#include "dba/sessdetail/ucSessionHistory.h"
#include "controls/shared/KeyedToolbar.h"
#include "data/chart/ucChartFx.h"
#include "platform/LocaleInfo.h"
#include "support/TempProgramFolder.h"
#include "dba/topsql/frmSQLAdv.h"
#include "dba/topsql/frmSQLDetails.h"
#include "dba/topsql/ucSQLDetails.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/OleColor.h"
#include "platform/OutlivingThreads.h"
#include "platform/ProgramFolder.h"
#include "support/PictureFolder.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/FreedSession.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QSplitter>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

TEST(SessionDetailTabs, TheStripAndWhatEachTabReads)
{
    QStringList strip;
    for (const auto& t : SessionDetailTabs::All())
        strip << t.caption + "=" + t.key;
    EXPECT_EQ(strip, (QStringList{"General=General", "History=History", "Details=Details", "Open Cursors=Cursors",
                                  "Current SQL=Current SQL", "Captured SQL=Captured SQL", "Statistics=Statistics",
                                  "Events=Events", "Locks=Locks", "Locked By=Locked By", "Transaction=Transaction",
                                  "Objects Accessed=Objects Accessed", "Process=Process"}));
    EXPECT_EQ(SessionDetailTabs::ByKey("Cursors")->sql, "select * from v$open_cursor where sid=:sid");
    EXPECT_EQ(SessionDetailTabs::ByCaption("Process")->kind, SessionDetailTabs::Record);
    // The blocker must hold the very resource waited for, not only one with the same id1.
    const QString lockedBy = SessionDetailTabs::ByKey("Locked By")->sql;
    EXPECT_TRUE(lockedBy.contains("w.type = l.type and w.id1 = l.id1 and w.id2 = l.id2")) << lockedBy.toStdString();

    const auto& events = *SessionDetailTabs::ByKey("Events");
    const auto& details = *SessionDetailTabs::ByKey("Details");
    struct Case {
        const SessionDetailTabs::Tab* tab;
        qint32 sid;
        const char* version;
        qint32 bound;
    };
    const Case cases[] = {
        {&events, 12, "9.2.0.1.0", 11}, {&events, 12, "9.2.0.2.0", 11}, {&events, 1, "9.2.0.1.0", 0},
        {&events, 12, "9.2.0.4.0", 12}, {&details, 12, "9.2.0.1.0", 12}, {&events, 12, "19.0.0.0.0", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionDetailTabs::BoundSid(*c.tab, c.sid, c.version), c.bound) << c.tab->key.toStdString() << c.version;
}

namespace {

class FrameDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        ProgramFolder::Seed();
        LoadEventClasses();
        monitor = Logon("system/manager");
        holder = holderSession->OpenDatabase("DEMO", "demo/demo");
        waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
        waiterSid = OwnSid(waiter).toInt();
        holderSession->BeginTrans();
        waiterSession->BeginTrans();
        holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
        blocked = std::async(std::launch::async, [this] { return ErrorCode([this] { waiter->ExecuteSQL(kUpdate); }); });
        // Until the waiter is seen waiting.
        for (int i = 0; i < 100; ++i) {
            if (!Rows(monitor, QString("select lockwait from v$session where sid = %1 and lockwait is not null").arg(waiterSid))
                     .isEmpty())
                break;
            QThread::msleep(100);
        }
        frame.InitControl(monitor->Session(), monitor, "SYSTEM", -1, "DEMO", "manager");
    }
    void TearDown() override
    {
        holderSession->Rollback();
        blocked.wait();
        waiterSession->Rollback();
    }
    void Show(const QString& caption)
    {
        frame.SelectTab(caption);
        frame.WaitUntilIdle();
    }
    QString Record(const QString& name) const
    {
        ucMyGrid* g = frame.MSFlexGrid2();
        for (int r = 1; r <= g->rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return g->TextMatrix(r, 2);
        return "<none>";
    }

    static constexpr const char* kUpdate = "UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 105";
    RecordingDialogs dialogs;
    OraDatabasePtr monitor, holder, waiter;
    OraSessionPtr holderSession = OraSession::Create(), waiterSession = OraSession::Create();
    int waiterSid = 0;
    std::future<int> blocked;
    ucSessionDetailFrame frame;
};

} // namespace

TEST_F(FrameDemo, TheWaitingSessionTabByTab)
{
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    ucSessDetails* panel = frame.ucSessDetails1();
    ASSERT_EQ(panel->Sampler().SessionTable().rows(), 1);
    EXPECT_EQ(panel->msfD()->TextMatrix(1, 1), QString::number(waiterSid));
    EXPECT_EQ(panel->msfD()->TextMatrix(8, 1), "LOCKED");
    EXPECT_EQ(panel->msfD()->TextMatrix(11, 1), "enq: TX - row lock contention");
    EXPECT_EQ(panel->StatusPicture(), "LOCKING");
    EXPECT_EQ(panel->rtbSyntaxPF1()->Text(), kUpdate);
    ASSERT_GT(panel->msfS()->Rows(), 1) << "the statistics sess_stat.xml names";
    EXPECT_EQ(panel->ucMyGridTopEvent()->TextMatrix(1, 1).isEmpty(), false);

    // A second sample: Last is the growth, Total the running figure.
    QThread::msleep(200);
    frame.RefreshDetails(-1, -1);
    frame.WaitUntilIdle();
    EXPECT_EQ(panel->Sampler().SessionTable().rows(), 2);
    EXPECT_EQ(frame.LastSID(), waiterSid);
    panel->optLast()->setChecked(true);
    bool cpuRow = false;
    for (int r = 1; r <= panel->ucMyGridTopEvent()->rows(); ++r)
        cpuRow |= panel->ucMyGridTopEvent()->TextMatrix(r, 1) == "CPU used by this session";
    EXPECT_TRUE(cpuRow);

    Show("Details");
    EXPECT_EQ(Record("SID"), QString::number(waiterSid));
    EXPECT_FALSE(Record("LOCKWAIT").isEmpty());
    Show("Process");
    EXPECT_EQ(Record("SPID"), QString::number(QCoreApplication::applicationPid()));
    Show("Statistics");
    EXPECT_EQ(frame.MSFlexGrid2()->TextMatrix(0, 1), "NAME");
    EXPECT_GT(frame.MSFlexGrid2()->rows(), 0);
    Show("Events");
    EXPECT_EQ(frame.MSFlexGrid2()->TextMatrix(0, 1), "EVENT");
    EXPECT_EQ(panel->Sampler().SessionTable().rows(), 6) << "every refresh of a grid tab takes a sample";

    // The lock of the table the waiting update is to change, named through DBA_OBJECTS; its
    // request for the holder's transaction lock, and the holder as its blocker.
    Show("Locks");
    ucMyGrid* g = frame.MSFlexGrid2();
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->TextMatrix(0, 7), "LOCK MODE");
    EXPECT_EQ(QStringList({g->TextMatrix(1, 5), g->TextMatrix(1, 6), g->TextMatrix(1, 7), g->TextMatrix(1, 8).trimmed()}),
              QStringList({"EMPLOYEES", "TM", "Row Excl", ""}));
    EXPECT_EQ(g->TextMatrix(2, 6), "TX");
    EXPECT_EQ(g->TextMatrix(2, 7), "Waiting");
    EXPECT_EQ(g->TextMatrix(2, 8), "Exclusive");
    EXPECT_TRUE(g->TextMatrix(2, 5).startsWith("TRX-"));
    Show("Locked By");
    EXPECT_EQ(Record("SID"), OwnSid(holder));
    Show("Open Cursors");
    EXPECT_EQ(Record("SQL_TEXT"), "<none>") << "rows, not a record";
    bool update = false;
    for (int c = 1; c <= g->cols(); ++c)
        if (g->TextMatrix(0, c) == "SQL_TEXT")
            update = g->TextMatrix(1, c) == kUpdate;
    EXPECT_TRUE(update);
    // The cell button reads ">>" on a statement and "..." elsewhere; ">>" opens the statement
    // in the SQL details window, by the row's ADDRESS.
    QString address;
    int addressCol = 0, textCol = 0;
    for (int c = 1; c <= g->cols(); ++c) {
        if (g->TextMatrix(0, c) == "ADDRESS") {
            address = g->TextMatrix(1, c);
            addressCol = c;
        }
        if (g->TextMatrix(0, c) == "SQL_TEXT")
            textCol = c;
    }
    ASSERT_FALSE(address.isEmpty());
    frame.resize(1400, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* browse = g->findChild<QPushButton*>("cmdBrowse");
    ASSERT_NE(browse, nullptr);
    g->SetRow(1);
    g->SetCol(addressCol);
    EXPECT_EQ(browse->text(), "...");
    g->SetCol(textCol);
    ASSERT_TRUE(browse->isVisible());
    EXPECT_EQ(browse->text(), ">>");
    browse->click();
    frmSQLDetails::Get()->Panel()->WaitForLoad();
    EXPECT_EQ(frmSQLDetails::Get()->Panel()->CurrentSQLAddress(), address);
    delete frmSQLDetails::Get(); // a window of its own without a main window to own it

    // What its cursors use.
    Show("Objects Accessed");
    ASSERT_EQ(g->rows(), 1);
    EXPECT_EQ(QStringList({g->TextMatrix(0, 1), g->TextMatrix(0, 2), g->TextMatrix(0, 3)}), QStringList({"OWNER", "OBJECT", "TYPE"}));
    EXPECT_EQ(QStringList({g->TextMatrix(1, 1), g->TextMatrix(1, 2), g->TextMatrix(1, 3)}), QStringList({"DEMO", "EMPLOYEES", "TABLE"}));

    // The session has no transaction open: the tab shows none, without a box.
    dialogs.shown.clear();
    Show("Transaction");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    // Current SQL reads the address alone: no sample, the tab marks as they were.
    const int sampled = panel->Sampler().SessionTable().rows();
    const auto markImages = [&] {
        QVector<QImage> out;
        for (int i = 0; i < frame.TabStrip1()->count(); ++i)
            out << frame.TabStrip1()->tabIcon(i).pixmap(10, 10).toImage();
        return out;
    };
    const QVector<QImage> before = markImages();
    Show("Current SQL");
    EXPECT_EQ(panel->Sampler().SessionTable().rows(), sampled);
    EXPECT_EQ(markImages(), before);
    ASSERT_NE(frame.ucSQLDetails1(), nullptr);
    frame.ucSQLDetails1()->WaitForLoad();
    EXPECT_TRUE(frame.ucSQLDetails1()->rtCM1()->Text().simplified().endsWith(kUpdate));
    // Its plans describe objects as the session's own rights allow.
    EXPECT_FALSE(frame.ucSQLDetails1()->isSelectAnyTable);

    const int samples = panel->Sampler().SessionTable().rows();
    Show("Captured SQL");
    EXPECT_EQ(panel->Sampler().SessionTable().rows(), samples) << "a panel tab shows the samples it has";
    frame.WaitUntilIdle();
    for (int i = 0; i < 50 && panel->ucGrid()->TextMatrix(1, 3).isEmpty(); ++i)
        frame.WaitUntilIdle(), QThread::msleep(20), QCoreApplication::processEvents();
    EXPECT_EQ(panel->ucGrid()->rows(), samples);
    EXPECT_EQ(panel->ucGrid()->TextMatrix(1, 3), kUpdate);
}

namespace {

// Holds the session's call lock on a thread of its own, as a slow statement of the session
// does, until released (or ten seconds have passed, so a test that fails cannot hang).
class HeldSession {
public:
    explicit HeldSession(const OraDatabasePtr& db)
    {
        std::promise<void> held;
        m_thread = std::thread([this, db, &held] {
            std::lock_guard<OraCallMutex> lock(db->Session()->CallMutex());
            held.set_value();
            for (int i = 0; i < 10000 && !m_release; ++i)
                QThread::msleep(1);
        });
        held.get_future().wait();
    }
    ~HeldSession() { Release(); }
    void Release()
    {
        m_release = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

} // namespace

TEST_F(FrameDemo, APickMadeDuringASampleIsLoadedWhenTheSampleEnds)
{
    ucSessDetails* panel = frame.ucSessDetails1();
    const int holderSid = OwnSid(holder).toInt();
    {
        HeldSession slow(monitor);
        frame.RefreshDetails(holderSid, -1); // its sample waits for the session
        // The arrow keys move on through the list meanwhile.
        frame.RefreshDetails(1, -1);
        frame.RefreshDetails(waiterSid, -1);
        EXPECT_EQ(panel->lbLast()->text(), QString("Next: SID %1").arg(waiterSid));
        EXPECT_FALSE(frame.TabStrip1()->isEnabled());
    }
    frame.WaitUntilIdle();
    EXPECT_EQ(panel->msfD()->TextMatrix(1, 1), QString::number(waiterSid));
    EXPECT_EQ(panel->StatusPicture(), "LOCKING");
    EXPECT_EQ(frame.LastSID(), waiterSid);
    EXPECT_TRUE(frame.TabStrip1()->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    // A grid tab picked, then the session: the grid shows the session picked last.
    {
        HeldSession slow(monitor);
        frame.RefreshDetails(holderSid, -1);
        frame.SelectTab("Details");
        frame.RefreshDetails(holderSid, -1);
    }
    frame.WaitUntilIdle();
    EXPECT_EQ(Record("SID"), QString::number(holderSid));
}

TEST_F(FrameDemo, ReconnectAsMovesEveryPanelToTheNewSessionAndLetsTheOldOneGo)
{
    OraDatabasePtr before = Logon("system/manager");
    frame.InitControl(before->Session(), before, "SYSTEM", -1, "DEMO", "manager");
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    Show("Current SQL");
    ASSERT_NE(frame.ucSQLDetails1(), nullptr);
    frame.ucSQLDetails1()->WaitForLoad();

    OraDatabasePtr after = Logon("system/manager");
    {
        // A sample still running on the old session when the user reconnects is broken off.
        HeldSession slow(before);
        frame.RefreshDetails(-1, -1);
        frame.ResetConnection(after, "SYSTEM");
    }
    frame.WaitUntilIdle();
    EXPECT_EQ(frame.oraDatabase, after);
    EXPECT_EQ(frame.oraSession, after->Session());
    EXPECT_EQ(frame.ucSQLDetails1()->oraDatabase, after);
    EXPECT_EQ(frame.ucSessDetails1()->oraDatabase, after);
    const std::weak_ptr<OraDatabase> old = before;
    const std::weak_ptr<OraSession> oldSession = before->Session();
    before.reset();
    EXPECT_TRUE(old.expired()) << "a panel still holds the old database";
    EXPECT_TRUE(oldSession.expired()) << "a panel still holds the old session";

    Show("Current SQL");
    frame.ucSQLDetails1()->WaitForLoad();
    EXPECT_TRUE(frame.ucSQLDetails1()->rtCM1()->Text().simplified().endsWith(kUpdate));
}

// The statement window the frame opened, then closed by the user: after Reconnect As
// nothing may keep the old session open.
TEST_F(FrameDemo, ReconnectAsLetsTheOldSessionGoAfterTheStatementWindowWasOpenedAndClosed)
{
    OraDatabasePtr before = Logon("system/manager");
    frame.InitControl(before->Session(), before, "SYSTEM", -1, "DEMO", "manager");
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    const QString address =
        Rows(monitor, QString("select sql_address from v$session where sid = %1").arg(waiterSid)).value(0);
    ASSERT_FALSE(address.isEmpty());
    frame.ucSessDetails1()->OpenStatementWindow(address);
    frmSQLDetails* w = frmSQLDetails::Get();
    w->Panel()->WaitForLoad();
    w->close();

    OraDatabasePtr after = Logon("system/manager");
    frame.ResetConnection(after, "SYSTEM");
    frame.WaitUntilIdle();
    const std::weak_ptr<OraSession> oldSession = before->Session();
    before.reset();
    EXPECT_TRUE(oldSession.expired()) << "the closed statement window still holds the old session";
    delete w;
}

// The advisor window the panel opened, left open: after Reconnect As it keeps nothing of the
// old session once its run has ended.
TEST_F(FrameDemo, ReconnectAsLetsTheOldSessionGoWhileTheAdvisorWindowStaysOpen)
{
    OraDatabasePtr before = Logon("system/manager");
    frame.InitControl(before->Session(), before, "SYSTEM", -1, "DEMO", "manager");
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    frame.ucSessDetails1()->OpenAdvisor();
    frmSQLAdv* adv = frmSQLAdv::Get();
    ASSERT_TRUE(adv->isVisible()) << "no advisor window for the waiting session's statement";
    adv->WaitForRun();

    OraDatabasePtr after = Logon("system/manager");
    frame.ResetConnection(after, "SYSTEM");
    frame.WaitUntilIdle();
    const std::weak_ptr<OraSession> oldSession = before->Session();
    before.reset();
    EXPECT_TRUE(oldSession.expired()) << "the advisor window left open holds the old session";
    EXPECT_TRUE(adv->isVisible());
    delete adv;
}

// The frame deleted while its sample waits for the session: the delete returns at once, and
// the sample, once it runs, reaches nothing of the frame and lets the session go.
TEST_F(FrameDemo, DeletedWhileItsSampleWaitsForTheSessionItGoesAtOnceAndTheSessionIsFreed)
{
    OraDatabasePtr db = Logon("system/manager");
    auto* own = new ucSessionDetailFrame;
    own->InitControl(db->Session(), db, "SYSTEM", -1, "DEMO", "manager");
    own->RefreshDetails(waiterSid, -1);
    own->WaitUntilIdle();
    // The statement panel too, which runs on the frame's worker.
    own->SelectTab("Current SQL");
    own->WaitUntilIdle();
    ASSERT_NE(own->ucSQLDetails1(), nullptr);
    own->ucSQLDetails1()->WaitForLoad();

    auto held = std::make_unique<HeldSession>(db);
    own->RefreshDetails(-1, -1);
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, 10000));
    QObject timers; // only for a delete that waits: the test must end all the same
    QTimer::singleShot(5000, &timers, [&held] { held->Release(); });
    const qint64 took = TimedDelete(own);
    EXPECT_LT(took, 4000) << "the delete waited for the sample";
    EXPECT_GT(db->Session()->CallMutex().Waiting(), 0) << "the delete waited for the sample";
    held->Release();
    EXPECT_TRUE(FreedWithin(db, 60000));
    held.reset();
    Pump(50);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    // The worker ended on its own, not at the program's end.
    EXPECT_TRUE(OutlivingThreads::WaitForAll(std::chrono::seconds(30)));
}

TEST_F(FrameDemo, OnAnOldServerSid1ReadsNoEventsAndKeepsTheGrid)
{
    // A server whose events are kept under the SID before: SID 1 has none to read.
    EmbeddedInstance::Get().SetVersion("9.2.0.1.0");
    frame.ResetConnection(monitor, "SYSTEM");
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    Show("Statistics");
    ucMyGrid* g = frame.MSFlexGrid2();
    const int rows = g->rows();
    ASSERT_GT(rows, 0);
    Show("General");
    frame.RefreshDetails(1, -1);
    frame.WaitUntilIdle();
    Show("Events");
    EmbeddedInstance::Get().SetVersion("19.0.0.0.0");
    EXPECT_EQ(g->TextMatrix(0, 1), "NAME") << "the statistics stay";
    EXPECT_EQ(g->rows(), rows);
    EXPECT_TRUE(g->isVisibleTo(&frame));
}

TEST_F(FrameDemo, TheAdvisorLinkOfAnIdleSessionStartsNoRun)
{
    // The holder waits between calls: its current address is all zeros.
    frame.RefreshDetails(OwnSid(holder).toInt(), -1);
    frame.WaitUntilIdle();
    ucSessDetails* panel = frame.ucSessDetails1();
    ASSERT_EQ(panel->Sampler().CurrentSqlAddress(), "0000000000000000");
    const auto advisors = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<frmSQLAdv*>(w) && w->isVisible();
        return n;
    };
    const int before = advisors();
    panel->OpenAdvisor();
    QCoreApplication::processEvents();
    EXPECT_EQ(advisors(), before);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(FrameDemo, TheTopEventsCopyMenuCopiesTheList)
{
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    ucMyGrid3* top = frame.ucSessDetails1()->ucMyGridTopEvent();
    ASSERT_GT(top->rows(), 0);
    QGuiApplication::clipboard()->clear();
    QStringList items;
    // The menu opens on the right button; the user chooses its first item.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible() && !menu->actions().isEmpty()) {
                for (QAction* a : menu->actions())
                    items << a->text();
                menu->setActiveAction(menu->actions().value(0));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &enter);
            }
    });
    user.start(50);
    top->NotifyMouseUp(2, 0, 150, 150);
    EXPECT_EQ(items, QStringList{"Copy"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), top->CopyAllText());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(top->TextMatrix(1, 1)));
    // The left button offers nothing.
    items.clear();
    top->NotifyMouseUp(1, 0, 150, 150);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(FrameDemo, TheColourWalkReachesThePanelsInside)
{
    ColorThemes::InitColorThemes();
    const int theme = 3;
    ColorThemes::ColorControls({&frame}, theme);
    ucSessDetails* panel = frame.ucSessDetails1();
    EXPECT_EQ(frame.ColorIndex, theme);
    EXPECT_EQ(panel->ColorIndex, theme);
    // The fixed cells and strips take the fixed-cell colour, the statement the back colour.
    EXPECT_EQ(panel->msfD()->BackColorFixed(), gThemeBackColorFixed[theme]);
    EXPECT_EQ(panel->msfS()->BackColorFixed(), gThemeBackColorFixed[theme]);
    EXPECT_EQ(ColorThemes::BackColorOf(panel->optLast()), OleColor::ToQColor(gThemeBackColorFixed[theme]));
    EXPECT_EQ(qint64(panel->rtbSyntaxPF1()->BackColor()), gThemeBackColor[theme]);
    EXPECT_EQ(panel->ucGrid()->ColorIndex, theme);
    EXPECT_EQ(panel->ucSessionHistory1()->ucGrid()->palette().color(QPalette::Base), OleColor::ToQColor(gThemeBackColor[theme]));
    // The SQL details panel made later takes the frame's theme.
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    Show("Current SQL");
    ASSERT_NE(frame.ucSQLDetails1(), nullptr);
    EXPECT_EQ(qint64(frame.ucSQLDetails1()->rtCM1()->BackColor()), gThemeBackColor[theme]);
    EXPECT_TRUE(frame.GetControls().contains(frame.ucSQLDetails1()));
}

// Current SQL whose address cannot be read before its panel exists (here: the frame's
// session killed): the server's error, and neither the session panel nor a grid under the tab.
TEST_F(FrameDemo, ACurrentSqlThatCannotBeReadShowsNeitherThePanelNorAGrid)
{
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    ASSERT_TRUE(frame.ucSessDetails1()->isVisibleTo(&frame));
    const QString sid = OwnSid(monitor);
    const OraDatabasePtr dba = Logon("system/manager");
    dba->ExecuteSQL("ALTER SYSTEM KILL SESSION '" + sid + "," + Rows(dba, "select serial# from v$session where sid = " + sid).value(0) + "'");
    dialogs.shown.clear();
    Show("Current SQL");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00028")) << qPrintable(dialogs.Last().text);
    EXPECT_EQ(frame.ucSQLDetails1(), nullptr);
    EXPECT_FALSE(frame.ucSessDetails1()->isVisibleTo(&frame));
    EXPECT_FALSE(frame.MSFlexGrid2()->isVisibleTo(&frame));
}

TEST_F(FrameDemo, AHostReplacesAStatusPicture)
{
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    ucSessDetails* panel = frame.ucSessDetails1();
    const auto shown = [panel] { return panel->picStatus()->pixmap().toImage().pixel(8, 8); };
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // The waiter shows the locked picture (2); replacing another leaves it.
    panel->SetPicture(blue, 0);
    EXPECT_NE(shown(), QColor(Qt::blue).rgb());
    panel->SetPicture(red, 2);
    EXPECT_EQ(shown(), QColor(Qt::red).rgb());
    EXPECT_THROW(panel->SetPicture(red, 3), std::out_of_range);
}

// Every tab of the frame as the user sees it, kept for a look by eye when TVK_SCREENSHOTS
// names a folder.
TEST_F(FrameDemo, EveryTabOnScreen)
{
    frame.resize(1400, 620);
    frame.show();
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    QThread::msleep(300);
    frame.RefreshDetails(-1, -1);
    frame.WaitUntilIdle();
    for (const auto& t : SessionDetailTabs::All()) {
        Show(t.caption);
        if (frame.ucSQLDetails1())
            frame.ucSQLDetails1()->WaitForLoad();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(), QThread::msleep(10);
        PictureFolder::Shot(frame, "sessdetail-" + QString(t.key).replace(QLatin1Char(' '), QLatin1Char('_')) + ".png");
        // Each tab shows its own page, and only it.
        SCOPED_TRACE(t.caption.toStdString());
        EXPECT_EQ(frame.ucSessDetails1()->isVisible(), t.kind == SessionDetailTabs::Panel);
        EXPECT_EQ(frame.MSFlexGrid2()->isVisible(), t.kind == SessionDetailTabs::Rows || t.kind == SessionDetailTabs::Record);
        EXPECT_EQ(frame.ucSQLDetails1() && frame.ucSQLDetails1()->isVisible(), t.kind == SessionDetailTabs::CurrentSql);
    }
    EXPECT_EQ(frame.TabStrip1()->count(), 13);
}

TEST(FrameAcrossPrograms, LockedByNamesTheOtherProgramsBlocker)
{
    if (DemoPeer::ServeIfPeer())
        return;
    RecordingDialogs dialogs;
    ProgramFolder::Seed();
    LoadEventClasses();
    DemoPeer peer;
    const DemoPeer::Answer logon = peer.Logon();
    ASSERT_TRUE(logon.ok);
    const QString peerSid = logon.text.section(' ', 0, 0);
    ASSERT_TRUE(peer.Call("begin").ok);
    ASSERT_TRUE(peer.Call("exec UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104").ok);
    auto waiterSession = OraSession::Create();
    auto waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
    const int waiterSid = OwnSid(waiter).toInt();
    waiterSession->BeginTrans();
    auto blocked = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 105"); });
    });
    auto monitor = Logon("system/manager");
    // On a loaded machine the other program's lock can take a while to be published.
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
        waiting = !Rows(monitor, QString("select 1 from v$lock where sid = %1 and request = 6").arg(waiterSid)).isEmpty();
        if (!waiting)
            QThread::msleep(100);
    }
    EXPECT_TRUE(waiting) << "the waiter never waited for the other program's row";
    ucSessionDetailFrame frame;
    frame.InitControl(monitor->Session(), monitor, "SYSTEM", -1, "DEMO", "manager");
    frame.RefreshDetails(waiterSid, -1);
    frame.WaitUntilIdle();
    frame.SelectTab("Locked By");
    frame.WaitUntilIdle();
    ucMyGrid* g = frame.MSFlexGrid2();
    QString sid;
    for (int r = 1; r <= g->rows(); ++r)
        if (g->TextMatrix(r, 1) == "SID")
            sid = g->TextMatrix(r, 2);
    EXPECT_EQ(sid, peerSid);
    // Locks as OBJECT_NAME|TYPE|LOCK MODE|REQ MODE, the transaction's id left out.
    const auto locks = [&] {
        frame.SelectTab("Locks");
        frame.WaitUntilIdle();
        QStringList out;
        for (int r = 1; r <= g->rows(); ++r)
            out << QStringList({g->TextMatrix(r, 5).startsWith("TRX-") ? "TRX" : g->TextMatrix(r, 5), g->TextMatrix(r, 6),
                                g->TextMatrix(r, 7), g->TextMatrix(r, 8).trimmed()})
                       .join('|');
        out.sort();
        return out;
    };
    EXPECT_EQ(locks(), QStringList({"EMPLOYEES|TM|Row Excl|", "TRX|TX|Waiting|Exclusive"}));
    // The holder waits for nobody: no blocker of its own; the other program's transaction
    // holds the tables its update and the update's trigger changed.
    frame.SelectTab("Locked By");
    frame.WaitUntilIdle();
    frame.RefreshDetails(peerSid.toInt(), -1);
    frame.WaitUntilIdle();
    sid.clear();
    for (int r = 1; r <= g->rows(); ++r)
        if (g->TextMatrix(r, 1) == "SID")
            sid = g->TextMatrix(r, 2);
    // No row: each field reads as a field of no record does.
    const QString noRecord = GetFieldText(monitor->CreateDynaset("select 1 sid from dual where 1 = 0", OraDyn::ReadOnly), 0);
    ASSERT_FALSE(noRecord.isEmpty());
    EXPECT_EQ(sid, noRecord);
    EXPECT_EQ(locks(), QStringList({"AUDIT_LOG|TM|Row Excl|", "EMPLOYEES|TM|Row Excl|", "TRX|TX|Exclusive|"}));

    peer.Call("rollback");
    EXPECT_EQ(blocked.get(), 0);
    waiterSession->Rollback();
    peer.Exit();
}

TEST(SessionHistoryView, ATickIsKeptForTheNextWindow)
{
    TempProgramFolder folder;
    RecordingDialogs dialogs;
    ImageLists::Register();
    clsMyTable stats, events;
    stats.AddColumn("CPU used by this session");
    stats.AddColumn("user commits");
    events.AddColumn("log file sync");
    stats.setRows(1);
    events.setRows(1);
    stats.setCellText(1, 1, 10);
    {
        ucSessionHistory first;
        first.InitTable(&stats, &events);
        int commits = -1;
        for (int r = 0; r < first.Series().size(); ++r)
            if (first.Series()[r].label == "user commits")
                commits = r;
        ASSERT_GE(commits, 0);
        first.FlipTick(commits);
        first.FlipTick(0); // a heading: nothing
    }
    QFile f(ucSessionHistory::SelectionFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.endsWith("STAT\tuser commits\r\n")) << text.constData();
    ucSessionHistory second;
    second.InitTable(&stats, &events);
    bool kept = false;
    for (const auto& r : second.Series())
        kept |= r.label == "user commits" && r.ticked;
    EXPECT_TRUE(kept);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A file edited elsewhere, with bare line ends, is read as well.
    f.close();
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lf);
    f.close();
    ucSessionHistory third;
    third.InitTable(&stats, &events);
    QStringList ticked;
    for (const auto& r : third.Series())
        if (r.ticked)
            ticked << r.label;
    EXPECT_TRUE(ticked.contains("user commits")) << ticked.join(',').toStdString();
}

namespace {
// The wait classes and events the program reads from its files at start, set for one test and
// put back after it.
class WaitClassesForTest {
public:
    WaitClassesForTest()
    {
        for (int j = 0; j < kWaitClassSlots; ++j) {
            m_names[j] = gWaitClassNames[j];
            m_enabled[j] = gWaitClassEnabled[j];
            gWaitClassNames[j].clear();
            gWaitClassEnabled[j].clear();
        }
        m_max = gMaxWaitClass;
        m_count = gEventCount;
        m_events = gEventNames;
        m_classOf = gEventClassIdx;
        const char* names[] = {"Other", "Commit", "Using CPU"};
        for (int j = 0; j < 3; ++j) {
            gWaitClassNames[j] = names[j];
            gWaitClassEnabled[j] = "1";
        }
        gMaxWaitClass = 2;
        gEventNames = QStringList{"log file sync", ""};
        gEventClassIdx = QStringList{"1", ""};
        gEventCount = 1;
    }
    ~WaitClassesForTest()
    {
        for (int j = 0; j < kWaitClassSlots; ++j) {
            gWaitClassNames[j] = m_names[j];
            gWaitClassEnabled[j] = m_enabled[j];
        }
        gMaxWaitClass = m_max;
        gEventCount = m_count;
        gEventNames = m_events;
        gEventClassIdx = m_classOf;
    }

private:
    QString m_names[kWaitClassSlots], m_enabled[kWaitClassSlots];
    int m_max = 0, m_count = 0;
    QStringList m_events, m_classOf;
};
} // namespace

// What each toolbar button and tick does to the chart: stop suppresses every draw until
// refresh, which only asks the host for a sample; the kind, Total and Last redraw; no tick
// clears the chart. The samples are labelled with their time as the system writes it.
TEST(SessionHistoryView, TheToolbarAndTheTicksDecideWhatTheChartDraws)
{
    WaitClassesForTest classes;
    TempProgramFolder folder;
    RecordingDialogs dialogs;
    ImageLists::Register();
    clsMyTable stats, events;
    stats.AddColumn("CPU used by this session");
    events.AddColumn("log file sync");
    stats.setRows(2);
    events.setRows(2);
    const QDateTime first(QDate(2026, 3, 2), QTime(14, 5, 9));
    const auto tag = [](const QDateTime& at) { return double(QDate(1899, 12, 30).daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0; };
    stats.setRowTag(1, tag(first));
    stats.setRowTag(2, tag(first.addSecs(10)));
    stats.setCellText(1, 1, 10.0);
    stats.setCellText(2, 1, 25.0);
    ucSessionHistory h;
    h.resize(1000, 500);
    h.InitTable(&stats, &events);
    int asked = 0;
    QObject::connect(&h, &ucSessionHistory::RefreshHistory, [&] { ++asked; });
    ucChartFx* chart = h.ucChartFx1();
    const auto cpu = [&](int p) {
        for (int s = 0; s < chart->SeriesCount(); ++s)
            if (chart->SeriesName(s) == "Using CPU")
                return chart->ValueAt(s, p);
        return -1.0;
    };
    const auto click = [&](const char* key) { h.Toolbar1()->Button(key)->click(); };
    const auto down = [&](const char* key) { return h.Toolbar1()->Button(key)->isChecked(); };

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    h.Refresh();
    QLocale::setDefault(QLocale::system());
    ASSERT_EQ(chart->PointCount(), 2);
    // The form of the user's settings (the blank before PM varies with the locale data).
    EXPECT_TRUE(chart->PointLabel(0).startsWith("2:05:09") && chart->PointLabel(0).endsWith("PM"))
        << qPrintable(chart->PointLabel(0));
    EXPECT_EQ(cpu(0), 10);
    EXPECT_EQ(cpu(1), 25);
    click("last"); // the growth since the sample before, the first always 0
    EXPECT_TRUE(down("last"));
    EXPECT_FALSE(down("total"));
    EXPECT_EQ(cpu(0), 0);
    EXPECT_EQ(cpu(1), 15);

    click("stoprefresh");
    stats.setCellText(2, 1, 40.0);
    click("total");
    h.Refresh();
    EXPECT_TRUE(down("total"));
    EXPECT_EQ(cpu(1), 15); // stopped: nothing drawn
    click("refresh");
    EXPECT_FALSE(down("stoprefresh"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cpu(1), 15); // the host's sample draws, not the button
    h.Refresh();
    EXPECT_EQ(cpu(1), 40);

    const int series = chart->SeriesCount();
    click("panes");
    EXPECT_EQ(h.ChartKind(), 2);
    EXPECT_EQ(chart->PaneCount(), series);
    EXPECT_TRUE(down("panes"));
    EXPECT_FALSE(down("lines"));
    click("area");
    EXPECT_EQ(h.ChartKind(), 1);
    EXPECT_EQ(chart->PaneCount(), 1);
    click("lines");
    EXPECT_EQ(h.ChartKind(), 0);
    EXPECT_TRUE(chart->AxisFitted());
    click("minmax");
    EXPECT_FALSE(chart->AxisFitted());

    // Untick every series: the last flip clears the chart.
    for (int r = 0; r < h.Series().size(); ++r)
        if (h.Series()[r].ticked)
            h.FlipTick(r);
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(chart->PointCount(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The grip between the tree and the chart: no further right than half the control, and a
// double click hides the tree. The tree takes the connection's text background; the check
// shows on ticked leaves only.
TEST(SessionHistoryView, TheGripTheColourAndTheChecks)
{
    WaitClassesForTest classes;
    TempProgramFolder folder;
    RecordingDialogs dialogs;
    ImageLists::Register();
    clsMyTable stats, events;
    stats.AddColumn("CPU used by this session");
    stats.AddColumn("user commits");
    events.AddColumn("log file sync");
    stats.setRows(1);
    events.setRows(1);
    ucSessionHistory h;
    h.resize(1000, 500);
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    h.InitTable(&stats, &events);
    EXPECT_EQ(h.GripLeft(), 3500 / 15);
    h.MoveGrip(900);
    EXPECT_EQ(h.GripLeft(), 500);
    h.MoveGrip(-20);
    EXPECT_EQ(h.GripLeft(), 0);
    h.MoveGrip(300);
    EXPECT_EQ(h.GripLeft(), 300);
    auto* grip = h.findChild<QSplitter*>("picV")->handle(1);
    QTest::mouseDClick(grip, Qt::LeftButton);
    EXPECT_EQ(h.GripLeft(), 0);

    // A move over the toolbar goes to the main window, which shows the tip under the mouse.
    QuietMainWindowHost host;
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 8), h.Toolbar1()->mapToGlobal(QPointF(12, 8)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h.Toolbar1(), &move);
    ASSERT_EQ(host.moves.size(), 1);
    EXPECT_EQ(host.moves[0].first, h.Toolbar1());
    EXPECT_EQ(host.moves[0].second, QPoint(12, 8));

    h.SetColor(OleColor::Rgb(0, 0, 128), OleColor::Rgb(255, 255, 200));
    EXPECT_EQ(h.ucGrid()->palette().color(QPalette::Base), QColor(255, 255, 200));

    // By default every in-Oracle class is ticked, no statistic is.
    for (int r = 0; r < h.Series().size(); ++r) {
        const auto& row = h.Series()[r];
        if (row.kind == SessionHistorySeries::Heading)
            continue;
        QTreeWidgetItem* item = h.ucGrid()->findItems(row.label, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(item, nullptr) << qPrintable(row.label);
        const QImage picture = item->icon(0).pixmap(16, 16).toImage();
        bool painted = false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                painted |= qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_EQ(painted, row.ticked) << qPrintable(row.label);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The first click and Reconnect As with the session held by another call: both return at
// once, and the details fill once the session is free, by the answers of the connection given
// last, with the version and right read behind the window.
TEST_F(FrameDemo, TheFirstClickAndReconnectAsReturnAtOnceWithTheSessionHeld)
{
    const QString noRight = "You do not have sufficient privileges to view session information!";
    struct Case {
        const char* name;
        const char* version;
        // On a free connection before the sessions are held; may be empty.
        std::function<void(ucSessionDetailFrame&, const OraDatabasePtr& free)> before;
        // With both sessions held.
        std::function<void(ucSessionDetailFrame&, const OraDatabasePtr& system, const OraDatabasePtr& demo)> act;
        bool canView;
        bool advisor; // the link shows on a server above 9
    };
    const auto firstUse = [this](ucSessionDetailFrame& f, const OraDatabasePtr& free) {
        f.InitControl(free->Session(), free, "SYSTEM", -1, "DEMO", "manager");
        f.RefreshDetails(waiterSid, -1);
        f.WaitUntilIdle();
    };
    const Case cases[] = {
        {"first click as SYSTEM", "19.0.0.0.0", {},
         [this](ucSessionDetailFrame& f, const OraDatabasePtr& system, const OraDatabasePtr&) {
             f.InitControl(system->Session(), system, "SYSTEM", -1, "DEMO", "manager");
             f.RefreshDetails(waiterSid, -1);
         },
         true, true},
        {"first click on an old server", "9.2.0.1.0", {},
         [this](ucSessionDetailFrame& f, const OraDatabasePtr& system, const OraDatabasePtr&) {
             f.InitControl(system->Session(), system, "SYSTEM", -1, "DEMO", "manager");
             f.RefreshDetails(waiterSid, -1);
         },
         true, false},
        {"first click as DEMO", "19.0.0.0.0", {},
         [this](ucSessionDetailFrame& f, const OraDatabasePtr&, const OraDatabasePtr& demo) {
             f.InitControl(demo->Session(), demo, "DEMO", -1, "DEMO", "demo");
             f.RefreshDetails(waiterSid, -1);
         },
         false, true},
        {"Reconnect As SYSTEM", "19.0.0.0.0", firstUse,
         [this](ucSessionDetailFrame& f, const OraDatabasePtr& system, const OraDatabasePtr&) {
             f.ResetConnection(system, "SYSTEM");
             f.RefreshDetails(waiterSid, -1);
         },
         true, true},
        {"Reconnect As DEMO, then at once SYSTEM", "19.0.0.0.0", firstUse,
         [this](ucSessionDetailFrame& f, const OraDatabasePtr& system, const OraDatabasePtr& demo) {
             f.ResetConnection(demo, "DEMO");
             f.RefreshDetails(waiterSid, -1);
             f.ResetConnection(system, "SYSTEM");
             f.RefreshDetails(waiterSid, -1);
         },
         true, true},
        {"Reconnect As SYSTEM, then at once DEMO", "19.0.0.0.0", firstUse,
         [this](ucSessionDetailFrame& f, const OraDatabasePtr& system, const OraDatabasePtr& demo) {
             f.ResetConnection(system, "SYSTEM");
             f.RefreshDetails(waiterSid, -1);
             f.ResetConnection(demo, "DEMO");
             f.RefreshDetails(waiterSid, -1);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmbeddedInstance::Get().SetVersion(c.version);
        dialogs.shown.clear();
        ucSessionDetailFrame own;
        ucSessDetails* panel = own.ucSessDetails1();
        if (c.before) {
            c.before(own, Logon("system/manager"));
            ASSERT_EQ(panel->msfD()->TextMatrix(1, 1), QString::number(waiterSid));
            panel->msfD()->setTextMatrix(1, 1, QString()); // so the fill below shows
        }
        OraDatabasePtr system = Logon("system/manager"), demo = Logon("demo/demo");
        auto heldSystem = std::make_unique<HeldSession>(system);
        auto heldDemo = std::make_unique<HeldSession>(demo);
        QElapsedTimer t;
        t.start();
        c.act(own, system, demo);
        EXPECT_LT(t.elapsed(), 4000) << "the window read on its own thread";
        EXPECT_TRUE(WaitFor([&] { return system->Session()->CallMutex().Waiting() + demo->Session()->CallMutex().Waiting() > 0; }, 3000));
        Pump(50);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        EXPECT_TRUE(panel->msfD()->TextMatrix(1, 1).isEmpty());
        heldSystem->Release();
        heldDemo->Release();
        own.WaitUntilIdle();
        Pump(50);
        EXPECT_EQ(panel->CanView(), c.canView);
        EXPECT_TRUE(own.TabStrip1()->isEnabled());
        if (c.canView) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
            EXPECT_EQ(panel->msfD()->TextMatrix(1, 1), QString::number(waiterSid));
            EXPECT_EQ(panel->oraDatabase, system);
            EXPECT_EQ(!panel->lbadv()->isHidden(), c.advisor);
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.Last().text, noRight);
            EXPECT_TRUE(panel->msfD()->TextMatrix(1, 1).isEmpty());
        }
    }
    EmbeddedInstance::Get().SetVersion("19.0.0.0.0");
}

// A grid tab's statement is bound by the server's version: asked for before the version is
// back, it waits for it, so SID 1 of an old server reads no events even then.
TEST_F(FrameDemo, AnEventsTabAskedForBeforeTheVersionIsBackIsBoundByIt)
{
    EmbeddedInstance::Get().SetVersion("9.2.0.1.0");
    ucSessionDetailFrame own;
    OraDatabasePtr system = Logon("system/manager");
    {
        HeldSession slow(system);
        own.InitControl(system->Session(), system, "SYSTEM", -1, "DEMO", "manager");
        own.SelectTab("Events");
        own.RefreshDetails(1, -1);
        ASSERT_TRUE(WaitFor([&] { return system->Session()->CallMutex().Waiting() > 0; }, 3000));
    }
    own.WaitUntilIdle();
    EmbeddedInstance::Get().SetVersion("19.0.0.0.0");
    EXPECT_EQ(own.LastSID(), 1);
    EXPECT_EQ(own.MSFlexGrid2()->TextMatrix(0, 1), "") << "the events of SID 1 were read";

    // On a newer server the same request reads them.
    ucSessionDetailFrame newer;
    newer.InitControl(system->Session(), system, "SYSTEM", -1, "DEMO", "manager");
    newer.SelectTab("Events");
    newer.RefreshDetails(1, -1);
    newer.WaitUntilIdle();
    EXPECT_NE(newer.MSFlexGrid2()->TextMatrix(0, 1), "");
}
