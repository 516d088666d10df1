// The session window on the scripted server: what it shows when it opens, its two layouts
// and the setting that keeps the choice, the tabs of the wait classes, the automatic refresh
// of the list or of the details, the detail frame's part, the reconnect and the splitters.
#include "common/ImageLists.h"
#include "common/SessionRoutines.h"
#include "common/modEventClass.h"
#include "common/modProperties.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/SessionDetailPanel.h"
#include "dba/sessions/SessionListQuery.h"
#include "dba/sessions/frmViewSess.h"
#include "dba/sessions/ucSessionList.h"
#include "platform/Twips.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The detail frame as the window uses it: what it was asked.
class RecordingDetails : public SessionDetailPanel {
public:
    static QStringList calls;
    explicit RecordingDetails(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void InitControl(const OraSessionPtr&, const OraDatabasePtr& db, const QString& user, int, const QString&,
                     const QString&) override
    {
        calls << "init " + user + (db ? "" : " without database");
    }
    void RefreshDetails(qint32 sid, qint32 serial) override { calls << QStringLiteral("show %1,%2").arg(sid).arg(serial); }
    void SetTimeOpt(const QString& option) override { calls << "time " + option; }
    void ResetConnection(const OraDatabasePtr&, const QString& user) override { calls << "reset " + user; }

private:
    QWidget* m_widget;
};
QStringList RecordingDetails::calls;

class SessionWindow : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        ImageLists::Register();
        driver->OnQuery(CanSelectAnyTableSql(), QStringList{"COUNT(*)"}, {{"1"}});
        driver->OnQuery(Query("General"), QStringList{"SID", "SERIAL#", "USERNAME", "STATUS", "LOCKWAIT"},
                        {{"17", "42", "SCOTT", "ACTIVE", OraValue()}});
        RecordingDetails::calls.clear();
        for (int i = 0; i < kWaitClassSlots; ++i)
            gWaitClassNames[i].clear(), gWaitClassEnabled[i].clear();
        gWaitClassNames[0] = "User I/O", gWaitClassEnabled[0] = "1";
        gWaitClassNames[1] = "Using CPU", gWaitClassEnabled[1] = "1";
        gWaitClassNames[2] = "Idle", gWaitClassEnabled[2] = "0";
        gMaxWaitClass = 2;
    }
    void TearDown() override
    {
        SessionDetailPanel::Register(nullptr);
        ScriptedFixture::TearDown();
    }
    static QString Query(const QString& kind)
    {
        return SessionListQuery::Compose(kind, QString(), "19.0.0.0.0", SessionListQuery::EventTables::FromLoaded()).sql;
    }
    std::unique_ptr<frmViewSess> Open(bool withDetails = false)
    {
        if (withDetails)
            SessionDetailPanel::Register([](QWidget* parent) { return new RecordingDetails(parent); });
        auto w = std::make_unique<frmViewSess>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->username = "SCOTT";
        w->servername = "SCRIPT";
        w->oraSession = session;
        w->oraDatabase = db;
        w->resize(1000, 700);
        w->Show();
        w->List()->WaitUntilIdle();
        driver->ClearCalls();
        return w;
    }
    QStringList TabCaptions(frmViewSess& w) const
    {
        QStringList out;
        for (int i = 0; i < w.Tabs()->count(); ++i)
            out << w.Tabs()->tabText(i);
        return out;
    }

    RecordingDialogs dialogs;
};

} // namespace

TEST_F(SessionWindow, OpensInTheSummaryLayoutListingNothingAndKeepsTheLayoutChosen)
{
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "SessionWindow");
    EXPECT_TRUE(w->Summary());
    EXPECT_FALSE(w->Tabs()->isVisible());
    EXPECT_TRUE(w->DetailArea()->isVisible());
    EXPECT_GT(w->DetailArea()->x(), w->List()->x() + w->List()->width());
    EXPECT_EQ(w->List()->Grid()->rows(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(w->StatusLabel(0)->text() + w->StatusLabel(1)->text() + w->StatusLabel(2)->text(), "ActiveInactiveLocked");
    EXPECT_EQ(w->LastRefresh()->text().size(), 8);
    // The tabs: a class whose ENABLE is not 1 has none, "Using CPU" no " Wait".
    EXPECT_EQ(TabCaptions(*w), QStringList({"General", "In-Oracle", "User I/O Wait", "Using CPU"}));
    EXPECT_EQ(w->Tabs()->tabToolTip(2), "List Sessions by User I/O Wait Time");
    EXPECT_EQ(w->Tabs()->tabToolTip(3), "List Sessions by Using CPU Time");
    // Without a detail frame nothing refreshes details.
    EXPECT_FALSE(w->Toolbar()->Button("RefreshDetails")->isEnabled());

    w->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(w->RefreshType(), "General"); // the summary lists sessions generally, whatever tab
    w->ToolbarClick("switch");
    EXPECT_EQ(GetOrSaveProp("SessListSummary", "True"), "False");
    EXPECT_FALSE(w->Summary());
    EXPECT_TRUE(w->Tabs()->isVisible());
    EXPECT_EQ(w->RefreshType(), "In-Oracle");
    EXPECT_GT(w->DetailArea()->y(), w->List()->y() + w->List()->height() - 1);
    auto next = Open();
    EXPECT_FALSE(next->Summary());
}

TEST_F(SessionWindow, LastAndTotalServeTheActivityTabsOfTheDetailLayoutOnly)
{
    GetOrSaveProp("SessListSummary", "False", true);
    auto w = Open();
    const auto enabled = [&] { return w->Toolbar()->Button("Last")->isEnabled() && w->Toolbar()->Button("Total")->isEnabled(); };
    EXPECT_FALSE(enabled());
    driver->OnQuery(Query("In-Oracle"), QStringList{"SID"}, {});
    w->TabClick(1);
    w->List()->WaitUntilIdle();
    EXPECT_TRUE(enabled());
    EXPECT_EQ(driver->Statements().count(Query("In-Oracle")), 1);
    w->ToolbarClick("Last");
    EXPECT_FALSE(w->List()->ShowTotals());
    w->TabClick(0);
    w->List()->WaitUntilIdle();
    EXPECT_FALSE(enabled());
    w->ToolbarClick("switch");
    w->TabClick(1);
    w->List()->WaitUntilIdle();
    EXPECT_FALSE(enabled());
}

TEST_F(SessionWindow, TheAutoMenuDrivesTheListsRefreshOrTheDetails)
{
    auto w = Open(true);
    ASSERT_TRUE(w->Toolbar()->Button("RefreshDetails")->isEnabled());
    EXPECT_EQ(w->AutoButton()->text(), "Auto Refresh (Off)");
    EXPECT_FALSE(w->RefreshOption(0)->isEnabled());
    w->ChooseAutoRefresh("5s");
    EXPECT_EQ(w->AutoButton()->text(), "Auto Refresh 5 (s)");
    EXPECT_EQ(w->AutoButton()->property("Tag").toString(), "5000");
    EXPECT_TRUE(w->RefreshOption(0)->isEnabled() && w->RefreshOption(1)->isEnabled());
    EXPECT_TRUE(w->List()->Timer()->isActive());
    EXPECT_EQ(w->List()->Timer()->interval(), 5000);
    EXPECT_FALSE(w->DetailTimer()->isActive());
    // The details' target: the list's own timer stops, the window's runs.
    w->ChooseRefreshTarget(1);
    w->ChooseAutoRefresh("10s");
    EXPECT_FALSE(w->List()->Timer()->isActive());
    EXPECT_TRUE(w->DetailTimer()->isActive());
    EXPECT_EQ(w->DetailTimer()->interval(), 10000);
    // A question stops it, the answer starts it again.
    w->List()->Grid(); // no row: Kill asks nothing
    w->List()->Refresh();
    w->List()->WaitUntilIdle();
    // A refresh of the list stops the details' one, and the caption says so.
    EXPECT_FALSE(w->DetailTimer()->isActive());
    EXPECT_EQ(w->AutoButton()->text(), "Auto Refresh (Off)");
    EXPECT_FALSE(w->RefreshOption(1)->isEnabled());
    // Off stops both.
    w->ChooseAutoRefresh("20s");
    EXPECT_TRUE(w->DetailTimer()->isActive());
    w->ChooseAutoRefresh("Off");
    EXPECT_FALSE(w->DetailTimer()->isActive());
    EXPECT_FALSE(w->List()->Timer()->isActive());
    EXPECT_FALSE(w->RefreshOption(0)->isEnabled() || w->RefreshOption(1)->isEnabled());
}

TEST_F(SessionWindow, BothTimersStopWhileAQuestionIsOpen)
{
    auto w = Open(true);
    w->List()->Refresh();
    w->List()->WaitUntilIdle();
    w->ChooseRefreshTarget(1);
    w->ChooseAutoRefresh("5s");
    ASSERT_TRUE(w->DetailTimer()->isActive());
    w->List()->Grid()->SetRow(1);
    class Watching : public RecordingDialogs {
    public:
        frmViewSess* w = nullptr;
        bool running = true;
        int MsgBox(const QString& t, int b, const QString& title, QWidget* p) override
        {
            running = w->DetailTimer()->isActive() || w->List()->Timer()->isActive();
            return RecordingDialogs::MsgBox(t, b, title, p);
        }
    } watching;
    watching.w = w.get();
    watching.Answer(Mb::No);
    w->ToolbarClick("Kill");
    EXPECT_EQ(watching.Last().text, "Kill Session 17,42 ?");
    EXPECT_FALSE(watching.running);
    EXPECT_TRUE(w->DetailTimer()->isActive());
}

TEST_F(SessionWindow, ASessionClickShowsItsDetailsUnlessTheyAreHidden)
{
    auto w = Open(true);
    w->List()->Refresh();
    w->List()->WaitUntilIdle();
    RecordingDetails::calls.clear();
    const auto click = [&](int row) {
        w->List()->Grid()->SetRow(row);
        w->List()->Grid()->NotifyMouseUp(1, 0, 10, 10);
    };
    click(1);
    EXPECT_EQ(RecordingDetails::calls, QStringList({"init SCOTT", "show 17,42"}));
    EXPECT_TRUE(w->Toolbar()->isEnabled());
    RecordingDetails::calls.clear();
    w->ToolbarClick("RefreshDetails");
    EXPECT_EQ(RecordingDetails::calls, QStringList({"show 17,42"}));
    w->Toolbar()->Button("HideDetails")->setChecked(true);
    w->ToolbarClick("HideDetails");
    EXPECT_TRUE(w->DetailsHidden());
    EXPECT_FALSE(w->DetailArea()->isVisible());
    EXPECT_FALSE(w->VerticalSplitter()->isVisible());
    RecordingDetails::calls.clear();
    click(0);
    click(1);
    w->ToolbarClick("RefreshDetails");
    EXPECT_TRUE(RecordingDetails::calls.isEmpty());
    w->ToolbarClick("Total");
    EXPECT_EQ(RecordingDetails::calls, QStringList({"time Total"}));
}

TEST_F(SessionWindow, AReconnectEmptiesTheListAndStopsTheDetailsOnTheOldSession)
{
    auto w = Open(true);
    w->List()->Refresh();
    w->List()->WaitUntilIdle();
    w->ChooseRefreshTarget(1);
    w->ChooseAutoRefresh("5s");
    w->StatusLabel(0)->setText("7");
    RecordingDetails::calls.clear();
    w->oraDatabase = Open()->oraDatabase;
    w->username = "SYSTEM";
    w->ResetSQLConnection();
    EXPECT_FALSE(w->DetailTimer()->isActive());
    EXPECT_EQ(w->AutoButton()->text(), "Auto Refresh (Off)");
    EXPECT_EQ(w->AutoButton()->property("Tag").toString(), "0");
    EXPECT_FALSE(w->RefreshOption(0)->isEnabled() || w->RefreshOption(1)->isEnabled());
    EXPECT_EQ(w->List()->Grid()->rows(), 0);
    EXPECT_EQ(w->StatusLabel(0)->text(), "Active");
    EXPECT_EQ(RecordingDetails::calls, QStringList({"reset SYSTEM"}));
    EXPECT_EQ(w->List()->oraDatabase, w->oraDatabase);
}

TEST_F(SessionWindow, TheSplittersStopAThousandTwipsFromTheEdge)
{
    auto w = Open();
    w->DragVerticalSplitter(-5000);
    EXPECT_EQ(w->VerticalSplitter()->x(), Twips::ToPixelsX(1000));
    w->DragVerticalSplitter(50000);
    EXPECT_EQ(w->VerticalSplitter()->x(), Twips::ToPixelsX(int(0.9 * Twips::FromPixelsX(w->width()))));
    w->ToolbarClick("switch");
    w->DragHorizontalSplitter(-5000);
    EXPECT_EQ(w->HorizontalSplitter()->y(), Twips::ToPixelsY(1000));
    w->LayoutWindow(); // as the mouse lets go
    EXPECT_EQ(w->DetailArea()->y(), w->HorizontalSplitter()->y() + w->HorizontalSplitter()->height());
    // A window too small for the frame below the splitter keeps the frame's height.
    w->DragHorizontalSplitter(Twips::ToPixelsY(3180 - 1000));
    w->LayoutWindow();
    const int before = w->DetailArea()->height();
    w->resize(1000, Twips::ToPixelsY(3180 + 75 + 450));
    EXPECT_EQ(w->DetailArea()->height(), before);
}

TEST_F(SessionWindow, ATabChosenByKeyboardListsItsSessionsAsAClickDoes)
{
    GetOrSaveProp("SessListSummary", "False", true);
    auto w = Open();
    driver->OnQuery(Query("In-Oracle"), QStringList{"SID"}, {});
    w->Tabs()->setFocus();
    QTest::keyClick(w->Tabs(), Qt::Key_Right);
    w->List()->WaitUntilIdle();
    EXPECT_EQ(w->RefreshType(), "In-Oracle");
    EXPECT_EQ(driver->Statements().count(Query("In-Oracle")), 1);
    EXPECT_TRUE(w->Toolbar()->Button("Last")->isEnabled());
    // A click on the selected tab lists again; a click on another lists that one once.
    w->TabClick(1);
    w->List()->WaitUntilIdle();
    EXPECT_EQ(driver->Statements().count(Query("In-Oracle")), 2);
    w->TabClick(0);
    w->List()->WaitUntilIdle();
    EXPECT_EQ(driver->Statements().count(Query("General")), 1);
}
