// The Statistic view over counter tables, wait classes and KPI functions made here: the
// branches' keys, values, filters and orders, the popup menus, the chart each node draws,
// and the chart pane's layouts.
#include "../shell/MonitorFixture.h"

#include "monitor/chart/ChartTableView.h"
#include "monitor/chart/vChart.h"
#include "monitor/counters/CounterRows.h"
#include "monitor/detail/DetailPaneLayout.h"
#include "monitor/detail/DetailTree.h"
#include "monitor/detail/frmAssociate.h"
#include "monitor/detail/ucDetailStat.h"
#include "monitor/kpi/KpiGlobals.h"
#include "platform/PopupMenu.h"
#include "support/ModalAnswer.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>

namespace {

const QStringList kStats = {QString(), "parse count (total)", "user commits", "parse time cpu", "Parse Alpha", "execute count"};
const QStringList kEvents = {QString(), "log file sync", "db file sequential read", "SQL*Net message from client",
                             "latch free", "not classified"};

// Classes: 0 Commit, 1 User I/O, 2 Idle (disabled), 3 Using CPU.
WaitClasses Classes()
{
    WaitClasses w;
    w.names = {"Commit", "User I/O", "Idle", "Using CPU"};
    w.colours = {0, 0, 0, 0};
    w.enabled = {true, true, false, true};
    w.maxClass = 3;
    // Sorted in code order, with their classes.
    w.events = {"SQL*Net message from client", "db file sequential read", "latch free", "log file sync"};
    w.eventClass = {"2", "1", "3", "0"};
    w.eventCount = 4;
    return w;
}

void Take(clsTable& t, const std::vector<std::pair<QString, double>>& rows, int minute)
{
    CounterRows r;
    r.SetValueCount(1);
    for (const auto& [name, v] : rows)
        r.Add(name, {v});
    ASSERT_EQ(t.LoadRec(r, QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)).addSecs(60 * minute)), QString());
}

struct Kids {
    QStringList keys, texts;
    QList<double> values;
};
Kids Children(const QTreeWidgetItem* node)
{
    Kids k;
    for (int i = 0; node && i < node->childCount(); ++i) {
        k.keys << ucDetailStat::KeyOf(node->child(i));
        k.texts << node->child(i)->text(0);
        k.values << ucDetailStat::ValueOf(node->child(i));
    }
    return k;
}

class DetailView : public ::testing::Test {
protected:
    TempProgramFolder home;
    RecordingDialogs dialogs;
    std::unique_ptr<ucDetailStat> view;
    int minute = 0;

    void SetUp() override
    {
        QFile f(ProgramFolder::File("function.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"(<?xml version="1.0"?><FUNCTIONS>
<FUNCTION NAME="Commit Share" TYPE="1" UOM="%"><DESC>Commits per execution.</DESC>
<VALUE PAR="A" TYPE="STATISTIC" OPER="+" NAME="user commits"/><VALUE PAR="B" TYPE="STATISTIC" OPER="+" NAME="execute count"/></FUNCTION>
<FUNCTION NAME="Broken" TYPE="1" UOM="%"><DESC/><VALUE PAR="A" TYPE="STATISTIC" OPER="+" NAME="user commits"/></FUNCTION>
</FUNCTIONS>)");
        f.close();
        LoadKPIFunctionList();
        CounterTables::Create();
        gStatTable->InitTable2(int(kStats.size()) - 1, kStats, gSampleCount);
        gEventTable->InitTable2(int(kEvents.size()) - 1, kEvents, gSampleCount);
        view = std::make_unique<ucDetailStat>();
        view->SetSources([](bool last) {
            DetailTree::Sources s = DetailTree::Sources::FromGlobals(last);
            s.classes = Classes();
            return s;
        });
        view->resize(1200, 700);
    }
    void TearDown() override
    {
        view.reset();
        CounterTables::Release();
        gRefreshing = false;
    }
    // One sample of every row: statistics by name, then events.
    void Sample(std::vector<double> stats, std::vector<double> events)
    {
        std::vector<std::pair<QString, double>> s, e;
        for (int i = 0; i < int(stats.size()); ++i)
            s.push_back({kStats.at(i + 1), stats[std::size_t(i)]});
        for (int i = 0; i < int(events.size()); ++i)
            e.push_back({kEvents.at(i + 1), events[std::size_t(i)]});
        Take(*gStatTable, s, minute);
        Take(*gEventTable, e, minute);
        ++minute;
    }
    QTreeWidgetItem* Node(const QString& key) const
    {
        QList<QTreeWidgetItem*> all;
        for (int i = 0; i < view->TreeObject->topLevelItemCount(); ++i)
            all << view->TreeObject->topLevelItem(i);
        while (!all.isEmpty()) {
            QTreeWidgetItem* n = all.takeFirst();
            if (ucDetailStat::KeyOf(n) == key)
                return n;
            for (int i = 0; i < n->childCount(); ++i)
                all << n->child(i);
        }
        return nullptr;
    }
    vChart* Chart(int i) const { return view->Pane->vChart1[std::size_t(i)]; }
};

} // namespace

TEST_F(DetailView, TheTreeAtStartListsEveryRowByNameWithValuesOfZero)
{
    view->InitControl();
    QStringList roots;
    for (int i = 0; i < view->TreeObject->topLevelItemCount(); ++i)
        roots << ucDetailStat::KeyOf(view->TreeObject->topLevelItem(i)) + "=" + view->TreeObject->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, (QStringList{"s=System Statistics", "e=System Events", "c=System Event Classes", "f=User Defined Functions"}));
    const Kids s = Children(view->Root("s"));
    // By character code: capitals first.
    EXPECT_EQ(s.texts, (QStringList{"Parse Alpha", "execute count", "parse count (total)", "parse time cpu", "user commits"}));
    // Row 0 has no name: it keeps its number but gets no node.
    EXPECT_EQ(s.keys, (QStringList{"s-1", "s-2", "s-3", "s-4", "s-5"}));
    EXPECT_EQ(s.values, (QList<double>{0, 0, 0, 0, 0}));
    // Events of enabled classes only; one without a class is in neither branch.
    EXPECT_EQ(Children(view->Root("e")).texts, (QStringList{"db file sequential read", "latch free", "log file sync"}));
    EXPECT_EQ(Children(view->Root("e")).keys, (QStringList{"e-2", "e-3", "e-4"}));
    EXPECT_EQ(Children(view->Root("f")).texts, (QStringList{"Broken", "Commit Share"}));
    EXPECT_EQ(Children(view->Root("f")).keys, (QStringList{"f-1", "f-0"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
}

TEST_F(DetailView, ClassesTotalTheirEventsAndUsingCpuNeverGetsANode)
{
    Sample({100, 10, 5, 1, 200}, {30, 40, 1000, 7, 9});
    Sample({150, 14, 9, 1, 260}, {35, 60, 1500, 9, 9});
    view->InitControl();
    // "Last Value": the increases over the last interval.
    const Kids c = Children(view->Root("c"));
    EXPECT_EQ(c.texts, (QStringList{"Commit", "User I/O"}));
    EXPECT_EQ(c.keys, (QStringList{"c-0", "c-1"}));
    EXPECT_EQ(c.values, (QList<double>{5, 20}));
    // The events under their class keep their place among all events.
    EXPECT_EQ(Children(Node("c-1")).keys, QStringList{"ce2"});
    EXPECT_EQ(Children(Node("c-0")).keys, QStringList{"ce4"});
    EXPECT_EQ(Children(Node("c-0")).values, QList<double>{5});
    EXPECT_EQ(Node("c-3"), nullptr);

    // By total wait time, descending; the disabled Idle class (500) is counted but not shown.
    DetailTree::Sources src = DetailTree::Sources::FromGlobals(true);
    src.classes = Classes();
    const auto nodes = DetailTree::ClassBranch(src, true, false);
    QStringList keys;
    for (const auto& n : nodes)
        keys << n.Key() + ":" + QString::number(n.value);
    EXPECT_EQ(keys, (QStringList{"c-1:20", "c-0:5", "ce1:20", "ce2:5"}));
}

TEST_F(DetailView, EachMenuKeyRebuildsItsBranchInItsOrder)
{
    Sample({100, 10, 5, 1, 200}, {30, 40, 1000, 7, 9});
    Sample({150, 14, 9, 1, 260}, {35, 60, 1500, 7, 9});
    view->InitControl();
    const struct {
        const char* key;
        const char* root;
        QStringList texts;
    } cases[] = {
        {"SV", "s", {"execute count", "parse count (total)", "parse time cpu", "user commits", "Parse Alpha"}},
        {"SN", "s", {"Parse Alpha", "execute count", "parse count (total)", "parse time cpu", "user commits"}},
        {"EW", "e", {"db file sequential read", "log file sync", "latch free"}},
        {"EN", "e", {"db file sequential read", "latch free", "log file sync"}},
        {"CW", "c", {"User I/O", "Commit"}},
        {"CN", "c", {"Commit", "User I/O"}},
        {"RF", "f", {"Broken", "Commit Share"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        view->MenuClick(c.key);
        QTreeWidgetItem* root = view->Root(c.root);
        EXPECT_EQ(Children(root).texts, c.texts);
        EXPECT_TRUE(root->isExpanded());
        EXPECT_EQ(view->TreeObject->currentItem(), root);
    }
    // The functions on the sampled values, rounded; one that cannot be computed is 0.
    EXPECT_EQ(Children(view->Root("f")).values, (QList<double>{0, 5.38}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);

    // The popup menus of the roots, with their separators; none below them.
    view->TreeObject->setCurrentItem(view->Root("c"));
    QStringList items;
    for (const auto& m : view->MenuItems())
        items << m.caption + "|" + m.key;
    EXPECT_EQ(items, (QStringList{"Refresh|RC", "|Seperator", "Sort by Name|CN", "Sort by Total Wait Time|CW"}));
    view->TreeObject->setCurrentItem(view->Root("s"));
    EXPECT_EQ(view->MenuItems().size(), 6u);
    EXPECT_EQ(view->MenuItems()[2].key, "Associate");
    view->TreeObject->setCurrentItem(Node("s-1"));
    EXPECT_TRUE(view->MenuItems().empty());

    // A right click on a root opens its menu; the chosen item rebuilds the branch.
    QStringList shown;
    PopupMenu::SetChooser([&shown](PopupMenu& m) {
        for (int i = 1; i <= m.Count(); ++i)
            shown << m.ItemAt(i)->caption + "|" + m.ItemKey(i);
        return m.IndexForKey("EW");
    });
    view->show();
    view->TreeObject->collapseAll();
    const QRect at = view->TreeObject->visualItemRect(view->Root("e"));
    QTest::mouseClick(view->TreeObject->viewport(), Qt::RightButton, {}, at.center());
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(shown, (QStringList{"Refresh|RE", "-|Seperator", "Filter / Sort|Associate", "-|Seperator",
                                  "Sort by Name|EN", "Sort by Value|EW"}));
    EXPECT_EQ(Children(view->Root("e")).texts, (QStringList{"db file sequential read", "log file sync", "latch free"}));
    EXPECT_EQ(Chart(0)->Model().mode, 5);
}

// "Find" offers Filter / Sort on the statistics and events roots only, whichever way the node
// was chosen, and does nothing while no node is selected.
TEST_F(DetailView, FindFollowsTheSelectedNodeAndDoesNothingWithoutOne)
{
    view->InitControl();
    view->show();
    int opened = 0;
    ModalAnswer answer([&](QWidget* w) {
        if (w != view->Associate)
            return;
        ++opened;
        view->Associate->cmdCancel->click();
    });
    QAbstractButton* find = view->Toolbar1->Button("Find");
    ASSERT_EQ(view->TreeObject->currentItem(), nullptr);
    EXPECT_TRUE(find->isEnabled());
    find->click();
    EXPECT_EQ(opened, 0);

    QWidget* port = view->TreeObject->viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, view->TreeObject->visualItemRect(view->Root("s")).center());
    EXPECT_TRUE(find->isEnabled());
    view->TreeObject->expandItem(view->Root("s"));
    QTest::mouseClick(port, Qt::RightButton, {}, view->TreeObject->visualItemRect(Node("s-1")).center());
    ASSERT_EQ(view->TreeObject->currentItem(), Node("s-1"));
    EXPECT_FALSE(find->isEnabled());
    find->click();
    EXPECT_EQ(opened, 0);

    // The keyboard: up from the first statistic to its root, then down again.
    view->TreeObject->setFocus();
    QTest::keyClick(view->TreeObject, Qt::Key_Up);
    ASSERT_EQ(view->TreeObject->currentItem(), view->Root("s"));
    EXPECT_TRUE(find->isEnabled());
    find->click();
    EXPECT_EQ(opened, 1);
    QTest::keyClick(view->TreeObject, Qt::Key_Down);
    EXPECT_FALSE(find->isEnabled());
    view->TreeObject->setCurrentItem(view->Root("c"));
    EXPECT_FALSE(find->isEnabled());
    view->TreeObject->setCurrentItem(view->Root("e"));
    EXPECT_TRUE(find->isEnabled());
}

TEST_F(DetailView, FilterSortKeepsTheNumbersOfTheRowsItSkipsAndIsCaseSensitive)
{
    Sample({100, 10, 5, 1, 200}, {30, 40, 1000, 7, 9});
    Sample({150, 14, 9, 1, 260}, {35, 60, 1500, 7, 9});
    view->InitControl();
    view->TreeObject->setCurrentItem(view->Root("s"));
    QString text = "parse";
    int order = 1; // "Value"; -1 leaves the order as the dialog shows it
    int shownOrder = -2;
    bool ok = true;
    ModalAnswer answer([&](QWidget* w) {
        if (w != view->Associate)
            return;
        shownOrder = view->Associate->cmbOrder->currentIndex();
        view->Associate->txtName->setText(text);
        if (order >= 0)
            view->Associate->cmbOrder->setCurrentIndex(order);
        (ok ? view->Associate->cmdOK : view->Associate->cmdCancel)->click();
    });
    view->MenuClick("Associate");
    Kids s = Children(view->Root("s"));
    EXPECT_EQ(s.texts, (QStringList{"parse count (total)", "parse time cpu"}));
    // Positions among all rows by value: the rows the filter skips keep theirs.
    EXPECT_EQ(s.keys, (QStringList{"s-1", "s-2"}));
    EXPECT_EQ(s.values, (QList<double>{50, 4}));
    // The chart pane shows the filtered branch as a table.
    EXPECT_EQ(Chart(0)->Model().mode, 6);
    EXPECT_EQ(Chart(0)->Model().NumItems, 2);

    text = "PARSE";
    view->MenuClick("Associate");
    EXPECT_EQ(view->Root("s")->childCount(), 0);
    // Refresh lists every row again.
    view->MenuClick("RS");
    EXPECT_EQ(view->Root("s")->childCount(), 5);

    // The statistics keep the order chosen last; the events' always starts at "Name".
    order = -1;
    text = "count";
    view->MenuClick("Associate");
    EXPECT_EQ(shownOrder, 1);
    view->TreeObject->setCurrentItem(view->Root("e"));
    text = "latch";
    view->MenuClick("Associate");
    EXPECT_EQ(shownOrder, 0);
    EXPECT_EQ(Children(view->Root("e")).texts, QStringList{"latch free"});
    // Cancel rebuilds nothing.
    ok = false;
    text = "sync";
    view->MenuClick("Associate");
    EXPECT_EQ(Children(view->Root("e")).texts, QStringList{"latch free"});
}

TEST_F(DetailView, ANodeDrawsTheChartItsKeyNames)
{
    view->InitControl();
    // Before the first sample a node draws nothing.
    view->NodeClick(Node("s-5"));
    EXPECT_EQ(dialogs.Last().text, frmPerfMain::kNoData);
    EXPECT_EQ(Chart(0)->Model().mode, 0);

    Sample({100, 10, 5, 1, 200}, {30, 40, 1000, 7, 9});
    Sample({150, 14, 9, 1, 260}, {35, 60, 1500, 7, 9});
    view->MenuClick("RS");
    view->MenuClick("RF");
    dialogs.shown.clear();
    const struct {
        const char* key;
        int mode;
        const char* title;
        const char* yLabel;
    } cases[] = {
        {"s-5", 1, "[user commits]", ""},
        {"e-2", 1, "[db file sequential read]", "Time(1/100 s)"},
        {"ce4", 1, "[log file sync]", "Time(1/100 s)"},
        {"f-0", 2, "[Commit Share] - Commits per execution.", ""},
        {"s", 6, "[System Statistics]", ""},
        {"f", 6, "[User Defined Functions]", ""},
        {"e", 5, "[System Events]", ""},
        {"c", 5, "[System Event Classes]", ""},
        {"c-1", 5, "[User I/O]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QTreeWidgetItem* n = Node(c.key);
        ASSERT_NE(n, nullptr);
        view->NodeClick(n);
        EXPECT_EQ(Chart(0)->Model().mode, c.mode);
        EXPECT_EQ(view->Pane->Title(0), c.title);
        EXPECT_EQ(Chart(0)->Model().yLabel, c.yLabel);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    // Two samples in "Last Value": the first point is 0, the second the increase.
    view->NodeClick(Node("s-5"));
    EXPECT_EQ(Chart(0)->Model().numdata, 2);
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 0), 0);
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 1), 4);
    view->Toolbar1Click("all");
    view->NodeClick(Node("s-5"));
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 1), 14);
    // The group chart shows the values the nodes hold: rebuilt in "Last Value", they stay so.
    view->NodeClick(view->Root("s"));
    EXPECT_EQ(Chart(0)->Model().chartValues.At(4, 0), 4);

    // A key of no kind changes nothing, the title included.
    std::unique_ptr<QTreeWidgetItem> odd(ucDetailStat::NewNode("x-", 1, "odd", 0));
    view->NodeClick(odd.get());
    EXPECT_EQ(view->Pane->Title(0), "[System Statistics]");

    // While a timed refresh runs nothing is drawn.
    gRefreshing = true;
    view->NodeClick(Node("s-5"));
    EXPECT_EQ(dialogs.Last().text, "Loading data, please try again later !");
    EXPECT_EQ(Chart(0)->Model().mode, 6);
}

TEST_F(DetailView, AHistoryHoldsOnePointPerSampleAndSixtyAfterTheRingWraps)
{
    view->InitControl();
    Sample({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1});
    // s-3: "parse count (total)".
    view->NodeClick(Node("s-3"));
    EXPECT_EQ(Chart(0)->Model().numdata, 1);
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 0), 0);
    for (int i = 0; i < 70; ++i)
        Sample({double(i), 1, 1, 1, 1}, {1, 1, 1, 1, 1});
    view->Toolbar1Click("all");
    view->NodeClick(Node("s-3"));
    EXPECT_EQ(Chart(0)->Model().numdata, 60);
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 59), 69);
    EXPECT_EQ(Chart(0)->Model().chartValues.At(0, 0), 10);
}

TEST(DetailPaneLayout, TheFourLayouts)
{
    // A view of 12000 x 8000 twips, the tree 3800 wide, toolbars 400 high.
    const struct {
        const char* layout;
        std::vector<QRect> frames;
    } cases[] = {
        {"w1", {QRect(3840, 340, 8140, 7660)}},
        {"w2", {QRect(3840, 340, 8140, 3830), QRect(3840, 4170, 8140, 3830)}},
        {"w3", {QRect(3840, 340, 8140, 2553), QRect(3840, 2893, 8140, 2553), QRect(3840, 5446, 8140, 2553)}},
        {"w4", {QRect(3840, 340, 4070, 7660), QRect(7930, 340, 4070, 7660)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const DetailPaneLayout g = DetailPaneLayout::Compute(12000, 8000, 3800, 400, c.layout);
        EXPECT_EQ(g.toolbar1, QRect(20, 20, 3800, 400));
        EXPECT_EQ(g.tree, QRect(20, 440, 3800, 7560));
        EXPECT_EQ(g.toolbar2, QRect(3840, 20, 8140, 400));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(g.frames[i].shown, i < c.frames.size()) << i;
            if (i >= c.frames.size())
                continue;
            const DetailPaneLayout::Frame& f = g.frames[i];
            EXPECT_EQ(f.frame, c.frames[i]) << i;
            EXPECT_EQ(f.titleBar, QRect(70, 150, f.frame.width() - 140, 300));
            EXPECT_EQ(f.chart, QRect(70, 470, f.frame.width() - 140, f.frame.height() - 70 - 470));
        }
    }
}

TEST_F(DetailView, LayoutButtonsMakeTheFirstFrameCurrentAndATitleClickChoosesOne)
{
    Sample({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1});
    view->InitControl();
    view->Pane->Toolbar2Click("w3");
    EXPECT_EQ(view->Pane->Layout(), "w3");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view->Pane->frmChart[std::size_t(i)]->isHidden()) << i;
    QTest::mouseClick(view->Pane->lbTitle[2], Qt::LeftButton);
    EXPECT_EQ(view->Pane->CurrentChart(), 2);
    view->NodeClick(Node("s-1"));
    EXPECT_EQ(Chart(2)->Model().mode, 1);
    EXPECT_EQ(Chart(0)->Model().mode, 0);
    EXPECT_EQ(view->Pane->picTitle[2]->palette().color(QPalette::Window), QColor(0, 0, 128));
    view->Pane->Toolbar2Click("table");
    EXPECT_FALSE(Chart(2)->Table()->isHidden());
    view->Pane->Toolbar2Click("chart");
    EXPECT_EQ(Chart(2)->Model().mode, 1);
    view->Pane->Toolbar2Click("w4");
    EXPECT_EQ(view->Pane->CurrentChart(), 0);
    EXPECT_TRUE(view->Pane->frmChart[2]->isHidden());
    EXPECT_NE(view->Pane->picTitle[2]->palette().color(QPalette::Window), QColor(0, 0, 128));
}
