// The result panel offscreen: panes over the demo instance, their layout, splitters, menu,
// the grid surface of the active pane and running one pane again.
#include "common/modProperties.h"
#include "controls/editor/rtCM.h"
#include "data/grid/ucEditFlex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "platform/Twips.h"
#include "sql/results/ResultGridRoutines.h"
#include "sql/results/ResultsHost.h"
#include "sql/results/ucResults.h"
#include "support/RecordingDialogs.h"

#include <QMenu>
#include <QScrollBar>

#include <cmath>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Stands in for the worksheet: runs a pane's SELECT on the demo instance.
class Host : public QWidget, public ResultsHost {
public:
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    QStringList ran;
    // When set, the next run fails with this text at this position.
    QString failText;
    int failPos = -1;
    OraDynasetPtr ExecuteSQLStmt(const QString& sql, QString& errorText, int& errorPos) override
    {
        ran << sql;
        errorText.clear();
        if (!failText.isEmpty()) {
            errorText = failText;
            errorPos = failPos;
            return nullptr;
        }
        try {
            db->LastServerErrReset();
            return db->CreateDynaset(sql, 4);
        } catch (const OraError& e) {
            errorText = e.Description();
            errorPos = e.Position();
            return nullptr;
        }
    }
};

// Pixels for a panel height in twips at the screen's resolution.
int Px(int twipsY) { return Twips::ToPixelsY(twipsY); }

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 600);
        panel = new ucResults(&host);
        panel->resize(900, 600);
        host.show();
        panel->ClearResults();
    }
    void Add(const QString& sql)
    {
        panel->AddDynaset(host.db->CreateDynaset(sql, 4), host.db, host.db->Session(), sql);
    }
    int HeightOf(QWidget* w) const { return Twips::FromPixelsY(w->height()); }

    RecordingDialogs dialogs;
    Host host;
    ucResults* panel = nullptr;
};
} // namespace

TEST_F(Panel, OnePaneFillsThePanelWithItsGridAlone)
{
    ASSERT_EQ(panel->HostWorksheet(), static_cast<ResultsHost*>(&host));
    EXPECT_EQ(panel->PaneCount(), 0);
    Add(QStringLiteral("select emp_id, last_name from employees order by emp_id"));
    EXPECT_EQ(panel->PaneCount(), 1);
    EXPECT_FALSE(panel->Editor(0)->isVisible());
    EXPECT_FALSE(panel->HorizontalSplitter(0)->isVisible());
    EXPECT_FALSE(panel->VerticalSplitter(0)->isVisible());
    EXPECT_FALSE(panel->VScroll()->isVisible());
    EXPECT_FALSE(panel->MenuButton()->isVisible());
    EXPECT_EQ(panel->Grid(0)->geometry(), panel->rect());
    EXPECT_EQ(panel->Editor(0)->Text(), QStringLiteral("select emp_id, last_name from employees order by emp_id"));
    // The surface answers for the grid: the header row holds the field names.
    EXPECT_EQ(panel->TextMatrix(0, 1), QStringLiteral("EMP_ID"));
    EXPECT_EQ(panel->cols(), 3);
    EXPECT_GT(panel->rows(), 2);

    // The worksheet's reset before a run leaves one empty cell.
    ResultGridRoutines::ResetResultGrid(*panel);
    EXPECT_EQ(panel->rows(), 1);
    EXPECT_EQ(panel->cols(), 1);

    panel->ClearResults();
    panel->resize(700, 500);
    EXPECT_EQ(panel->PaneCount(), 0);
    EXPECT_EQ(panel->LoadedPanes(), 1);
    EXPECT_EQ(panel->Grid(0)->geometry(), panel->rect());
    EXPECT_FALSE(panel->VScroll()->isVisible());
}

TEST_F(Panel, PanesShareTheHeightUpToFourThenScroll)
{
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(n);
        panel->ClearResults();
        for (int i = 0; i < n; ++i)
            Add(QStringLiteral("select %1 as n from dual").arg(i));
        ASSERT_EQ(panel->PaneCount(), n);
        const int H = panel->PanelHeight();
        const auto even = [](double v) { return int(std::nearbyint(v)); };
        const int h = n <= 4 ? even(double(H) / n) : even(H / 4.0);
        EXPECT_TRUE(panel->VScroll()->isVisible());
        EXPECT_TRUE(panel->MenuButton()->isVisible());
        EXPECT_EQ(panel->VScroll()->maximum(), n <= 4 ? 0 : even((n * h - H) / 10.0));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(HeightOf(panel->Grid(i)) + HeightOf(panel->HorizontalSplitter(i)), h, 30) << i;
            EXPECT_TRUE(panel->Editor(i)->isVisible());
            // The SQL text takes a third of the panel's width.
            EXPECT_NEAR(Twips::FromPixelsX(panel->Editor(i)->width()), panel->PanelWidth() / 3, 30);
            EXPECT_LT(panel->Editor(i)->geometry().right(), panel->Grid(i)->geometry().left());
        }
        EXPECT_EQ(panel->Editor(n - 1)->Text(), QStringLiteral("select %1 as n from dual").arg(n - 1));
    }
    // The last scroll step moves the frame up by ten twips a step.
    panel->VScroll()->setValue(panel->VScroll()->maximum());
    EXPECT_NEAR(Twips::FromPixelsY(-panel->Frame()->y()), panel->VScroll()->maximum() * 10, 30);
}

TEST_F(Panel, ResizeCommandsApplyOnlyWhenThePanesFillThePanel)
{
    struct Case {
        int panes;
        int heightTwips;
        const char* key;
        bool applies;
    };
    const Case cases[] = {
        {3, 3900, "mnuH1", false}, {4, 3900, "mnuH1", true},
        {2, 3885, "mnuH3", false}, {2, 3915, "mnuH3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.panes) + " " + std::to_string(c.heightTwips));
        panel->resize(900, Px(c.heightTwips));
        if (panel->PanelHeight() != c.heightTwips)
            GTEST_SKIP() << "the screen's resolution does not give this height in whole pixels";
        panel->ClearResults();
        for (int i = 0; i < c.panes; ++i)
            Add(QStringLiteral("select 1 from dual"));
        // A pane with its own split keeps it through a resize command.
        panel->VSplitterDown(1);
        panel->VSplitterMove(1, 300);
        panel->VSplitterUp(1, false);
        const QRect before = panel->Grid(1)->geometry();
        const int divisor = QString::fromLatin1(c.key) == QLatin1String("mnuH1") ? 4 : 2;
        panel->MenuCommand(QString::fromLatin1(c.key));
        const QRect after = panel->Grid(1)->geometry();
        if (c.applies) {
            EXPECT_NEAR(HeightOf(panel->Grid(0)) + HeightOf(panel->HorizontalSplitter(0)),
                        qRound(double(c.heightTwips) / divisor), 30);
            EXPECT_EQ(after.left(), before.left());
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(Panel, SplittersStayInsideTheirLimits)
{
    for (int i = 0; i < 3; ++i)
        Add(QStringLiteral("select 1 from dual"));
    const auto top = [&](int i) { return Twips::FromPixelsY(panel->HorizontalSplitter(i)->y()); };
    const auto gridTop = [&](int i) { return Twips::FromPixelsY(panel->Grid(i)->y()); };

    // A middle splitter stops 300 below its grid's top and 300 above the next splitter.
    panel->HSplitterDown(0);
    panel->HSplitterMove(0, -100000);
    EXPECT_NEAR(top(0), gridTop(0) + 300, 15);
    panel->HSplitterMove(0, 100000);
    EXPECT_NEAR(top(0), top(1) - 300, 15);
    panel->HSplitterUp(0);

    // The bottom splitter does not move up; dragged below the frame it grows frame and range.
    const int bottom = top(2);
    panel->HSplitterDown(2);
    panel->HSplitterMove(2, -500);
    EXPECT_EQ(top(2), bottom);
    panel->HSplitterMove(2, 1500);
    panel->HSplitterUp(2);
    EXPECT_NEAR(top(2), bottom + 1500, 15);
    EXPECT_NEAR(panel->VScroll()->maximum(), (bottom + 1500 + 80 - panel->PanelHeight()) / 10, 3);

    // A vertical splitter stops at 0 and at 0.8 of the frame; Ctrl aligns all; a double
    // click hides that pane's SQL text.
    const int frameW = Twips::FromPixelsX(panel->Frame()->width());
    panel->VSplitterDown(1);
    panel->VSplitterMove(1, 100000);
    panel->VSplitterUp(1, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Twips::FromPixelsX(panel->VerticalSplitter(i)->x()), qRound(0.8 * frameW), 15) << i;
    panel->VSplitterDown(1);
    panel->VSplitterMove(1, -100000);
    panel->VSplitterUp(1, false);
    EXPECT_EQ(panel->VerticalSplitter(1)->x(), 0);
    EXPECT_GT(panel->VerticalSplitter(0)->x(), 0);
    panel->VSplitterDblClick(0);
    EXPECT_EQ(panel->Editor(0)->width(), 0);

    // Growing the panel stretches the last pane to the new bottom.
    panel->ClearResults();
    Add(QStringLiteral("select 1 from dual"));
    Add(QStringLiteral("select 2 from dual"));
    panel->resize(900, 800);
    EXPECT_NEAR(Twips::FromPixelsY(panel->HorizontalSplitter(1)->geometry().bottom() + 1), panel->PanelHeight(), 30);
}

TEST_F(Panel, MenuShowsHidesAndAlignsTheSqlText)
{
    for (int i = 0; i < 3; ++i)
        Add(QStringLiteral("select 1 from dual"));
    panel->MenuCommand(QStringLiteral("mnuHideSQL"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->Editor(i)->width(), 0);
    panel->MenuCommand(QStringLiteral("mnuShowSQL"));
    const int third = Twips::FromPixelsX(panel->Frame()->width()) / 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Twips::FromPixelsX(panel->VerticalSplitter(i)->x()), third, 15);
    panel->ActivatePane(2);
    panel->VSplitterDown(2);
    panel->VSplitterMove(2, 400);
    panel->VSplitterUp(2, false);
    panel->MenuCommand(QStringLiteral("mnuAutoAlign"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(panel->VerticalSplitter(i)->x(), panel->VerticalSplitter(2)->x());
    const QStringList captions = [&] {
        QStringList c;
        for (QAction* a : panel->PaneMenu()->actions())
            c << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return c;
    }();
    EXPECT_EQ(captions, (QStringList{"Run Query", "-", "Resize - Height/4", "Resize - Height/3", "Resize - Height/2", "-",
                                     "Hide SQL Statement", "Show SQL Statement", "-", "Auto-Align"}));
}

TEST_F(Panel, SurfaceFollowsTheActivePane)
{
    Add(QStringLiteral("select dept_id from departments"));
    Add(QStringLiteral("select last_name, first_name from employees"));
    Add(QStringLiteral("select 1 as one from dual"));
    QList<bool> views;
    QObject::connect(panel, &ucResults::ViewModeChange, [&](bool b) { views << b; });
    panel->ActivatePane(1);
    EXPECT_EQ(panel->ActivePane(), 1);
    EXPECT_EQ(views, QList<bool>{false});
    EXPECT_EQ(panel->TextMatrix(0, 1), QStringLiteral("LAST_NAME"));
    EXPECT_EQ(panel->cols(), 3);
    EXPECT_EQ(panel->rows(), panel->Grid(1)->rows());
    // Only the active pane shows scroll bars.
    EXPECT_EQ(panel->Grid(1)->ScrollBars(), 3);
    EXPECT_EQ(panel->Grid(0)->ScrollBars(), 0);
    EXPECT_EQ(panel->Grid(2)->ScrollBars(), 0);
    panel->SetTag(QStringLiteral("second"));
    panel->ActivatePane(2);
    EXPECT_EQ(panel->Tag(), QString());
    panel->ActivatePane(1);
    EXPECT_EQ(panel->Tag(), QStringLiteral("second"));

    panel->ClearResults();
    EXPECT_EQ(panel->LoadedPanes(), 1);
    EXPECT_EQ(panel->ActivePane(), 0);
    EXPECT_EQ(panel->rows(), 1);
    EXPECT_EQ(panel->cols(), 1);
}

TEST_F(Panel, RunningAPaneAgainRefillsItOrMarksTheError)
{
    Add(QStringLiteral("select dept_id from departments"));
    Add(QStringLiteral("select emp_id from employees where dept_id = 10"));
    rtCM* ed = panel->Editor(1);
    ed->SetText(QStringLiteral("select emp_id, last_name from employees"));
    emit ed->KeyDown(13, 2); // Ctrl+Enter
    EXPECT_EQ(host.ran.last(), QStringLiteral("select emp_id, last_name from employees"));
    EXPECT_EQ(panel->Grid(1)->cols(), 3);
    EXPECT_EQ(panel->Grid(1)->TextMatrix(0, 2), QStringLiteral("LAST_NAME"));
    EXPECT_EQ(panel->Grid(0)->TextMatrix(0, 1), QStringLiteral("DEPT_ID"));
    EXPECT_FALSE(panel->Grid(1)->GetViewMode());
    const int filled = panel->Grid(1)->rows();

    // An error keeps the rows and selects the token at the error position up to a blank.
    ed->SetText(QStringLiteral("select emp_id from no_such_table\r\nwhere 1 = 1"));
    host.failText = QStringLiteral("ORA-00942: table or view does not exist");
    host.failPos = 19;
    emit ed->KeyDown(13, 2);
    EXPECT_EQ(panel->Grid(1)->TextMatrix(0, 2), QStringLiteral("LAST_NAME"));
    EXPECT_EQ(ed->SelText(), QStringLiteral("no_such_table\r"));
    // A plain key does nothing.
    const int runs = host.ran.size();
    emit ed->KeyDown(13, 0);
    EXPECT_EQ(host.ran.size(), runs);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(panel->Grid(1)->rows(), filled);
    host.failText.clear();

    // The pane menu's "Run Query" runs the active pane.
    panel->ActivatePane(0);
    panel->MenuCommand(QStringLiteral("run"));
    EXPECT_EQ(host.ran.last(), QStringLiteral("select dept_id from departments"));
}

TEST_F(Panel, AMasterThatFailsAgainLeavesItsDetailsAndEveryPaneCompletes)
{
    panel->RunMasterDetail(QStringLiteral("select dept_id from departments d order by dept_id\r\n\r\n"
                                          "select emp_id from employees e where e.dept_id = :D__DEPT_ID"),
                           host.db, host.db->Session());
    ASSERT_EQ(panel->PaneCount(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The SQL text of every pane completes names from the result's database.
    const int completion = GetOrSaveProp(QStringLiteral("zarezav"), QStringLiteral("1")).toInt();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(panel->Editor(i)->ZareZavMode(), completion) << i;
        if (completion > 0)
            EXPECT_EQ(panel->Editor(i)->oraDatabase, host.db) << i;
    }

    // The master runs again: so does its detail.
    int runs = int(host.ran.size());
    emit panel->Editor(0)->KeyDown(13, 2);
    EXPECT_EQ(host.ran.size(), runs + 2);
    EXPECT_TRUE(host.ran.last().contains(QStringLiteral(":D__DEPT_ID")));

    // A master that fails keeps its old rows, and the details are not asked again.
    host.failText = QStringLiteral("ORA-00942: table or view does not exist");
    host.failPos = 20;
    runs = int(host.ran.size());
    emit panel->Editor(0)->KeyDown(13, 2);
    EXPECT_EQ(host.ran.size(), runs + 1);
    EXPECT_EQ(panel->Editor(0)->SelText(), QStringLiteral("departments"));
    host.failText.clear();
}

TEST_F(Panel, NavigationOverTheActiveGrid)
{
    Add(QStringLiteral("select emp_id from employees order by emp_id"));
    ResultGridRoutines::LastRec(*panel);
    const int last = panel->Row();
    EXPECT_GT(last, 1);
    ResultGridRoutines::FirstRec(*panel);
    EXPECT_EQ(panel->Row(), 1);
    ResultGridRoutines::NextRec(*panel);
    EXPECT_EQ(panel->Row(), 2);
    ResultGridRoutines::PrevRec(*panel);
    EXPECT_EQ(panel->Row(), 1);
    EXPECT_EQ(panel->EditMode(), panel->Grid(0)->EditMode);
}
