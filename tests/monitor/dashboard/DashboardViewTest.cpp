// The Instance view over counter tables filled here: its gauges' settings and rules, the
// reset commands, and a function file that cannot be read.
#include "common/CGoXML.h"
#include "common/modEventClass.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHRTBar.h"
#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/vChart.h"
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "monitor/dashboard/ucMain.h"
#include "monitor/dashboard/ucMeter.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/kpi/UserMeterFile.h"
#include "monitor/shell/CounterTables.h"
#include "monitor/shell/MonitorGlobals.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QMouseEvent>
#include <QApplication>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

const QStringList kViewStats = {QString(),        "user commits",   "user rollbacks", "physical reads", "db block gets",
                                "consistent gets", "execute count", "CPU used by this session"};

void WriteHome(const QString& name, const QByteArray& text)
{
    QFile f(ProgramFolder::File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void Store(clsTable& t, const std::vector<std::pair<QString, std::vector<double>>>& rows, const QDateTime& at)
{
    CounterRows r;
    r.SetValueCount(int(rows.front().second.size()));
    for (const auto& [key, values] : rows)
        r.Add(key, values);
    ASSERT_EQ(t.LoadRec(r, at), QString());
}

class DashboardView : public ::testing::Test {
protected:
    TempProgramFolder home;
    RecordingDialogs dialogs;
    std::unique_ptr<ucMain> view;
    int minute = 0;

    void SetUp() override
    {
        ProgramFolder::Seed();
        LoadEventClasses();
        CounterTables::Create();
        gStatTable->InitTable2(int(kViewStats.size()) - 1, kViewStats, gSampleCount);
        gEventTable->InitTable2(2, {QString(), "log file sync", "db file sequential read"}, gSampleCount);
    }
    void TearDown() override
    {
        view.reset();
        CounterTables::Release();
        gMeterXml.reset();
    }
    // The start-up: the function list, the meter settings, the view.
    void Start()
    {
        LoadKPIFunctionList();
        OpenUserMeterFile();
        view = std::make_unique<ucMain>();
        view->resize(1000, 700);
        view->InitCotrols();
    }
    // One refresh cycle's samples, then the view's redraw.
    void Refresh(double commits, double rollbacks, double cpu = 0, double syncWaits = 0)
    {
        const QDateTime at(QDate(2026, 5, 4), QTime(10, minute++, 0));
        Store(*gStatTable,
              {{"user commits", {commits}}, {"user rollbacks", {rollbacks}}, {"physical reads", {10}},
               {"db block gets", {50}}, {"consistent gets", {50}}, {"execute count", {100.0 + minute}},
               {"CPU used by this session", {cpu}}},
              at);
        Store(*gEventTable, {{"log file sync", {syncWaits}}, {"db file sequential read", {0}}}, at);
        Store(*gSessionCountTable, {{"0", {1, 2, 0}}}, at);
        for (clsTable* t : {gRowCacheTable.get(), gLibReloadTable.get(), gLatchTable.get(), gFileTotalTable.get()})
            Store(*t, {{"0", {1, 100}}}, at);
        view->Refresh();
    }
    const MeterModel& Gauge(int slot) const { return view->ucMeter1[std::size_t(slot)]->Model(); }
};

} // namespace

TEST_F(DashboardView, ABrokenFunctionFileIsToldOnceOverFiveRefreshes)
{
    WriteHome("function.xml", "<FUNCTIONS><FUNCTION NAME=\"Commit Ratio\"");
    Start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().title, "XML Parse Error");
    EXPECT_EQ(gKPICount, -1);
    for (int i = 0; i < 5; ++i)
        Refresh(10 + i, 1);
    EXPECT_EQ(dialogs.shown.size(), 1);
    // The shipped settings put a user gauge in slot 6: it cannot be evaluated.
    EXPECT_EQ(Gauge(6).DrawnCase(), 1);
    EXPECT_EQ(Gauge(0).DrawnCase(), 0);
}

TEST_F(DashboardView, AMissingMeterFileIsToldOnceAndEverySlotShowsItsBuiltInGauge)
{
    QFile::remove(ProgramFolder::File("usermeter.xml"));
    Start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().title, "XML Parse Error");
    for (int i = 0; i < 3; ++i)
        Refresh(10 + i, 1);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(Gauge(0).Title(), "Data Buffer Hit");
    EXPECT_EQ(Gauge(0).DrawnCase(), 0);
    EXPECT_EQ(Gauge(6).Title(), "None");
    EXPECT_EQ(Gauge(6).DrawnCase(), 3);
}

TEST_F(DashboardView, UserGaugesFollowTheirSettingsAndAreInvalidWhenEitherValueIs)
{
    WriteHome("function.xml", "<FUNCTIONS>"
                              "<FUNCTION NAME=\"Commit Ratio\" TYPE=\"1\" UOM=\"%\"><DESC/>"
                              "<VALUE PAR=\"A\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user commits\"/>"
                              "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user commits\"/>"
                              "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user rollbacks\"/></FUNCTION>"
                              "<FUNCTION NAME=\"Per Rollback\" TYPE=\"1\" UOM=\"%\"><DESC/>"
                              "<VALUE PAR=\"A\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user commits\"/>"
                              "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user rollbacks\"/></FUNCTION>"
                              "</FUNCTIONS>");
    WriteHome("usermeter.xml",
              "<METERS>"
              "<METER_3 NAME=\"Rollbacks\" COLOR=\"2\"><VALUE FNAME=\"Per Rollback\" ALERTL=\"0\" ALERTU=\"50\"/></METER_3>"
              "<METER_0 NAME=\"  \" COLOR=\"4\"><VALUE FNAME=\"Commit Ratio\" ALERTL=\"90\" ALERTU=\"100\"/></METER_0>"
              "<METER_1 NAME=\"Lost\" COLOR=\"1\"><VALUE FNAME=\"Nowhere\" ALERTL=\"0\" ALERTU=\"50\"/></METER_1>"
              "<METER_2 NAME=\"Odd\" COLOR=\"blue\"><VALUE FNAME=\"Commit Ratio\" ALERTL=\"0\" ALERTU=\"50\"/></METER_2>"
              "</METERS>");
    Start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // At start every gauge shows its settings in the reset state.
    EXPECT_EQ(Gauge(0).Title(), "Commit Ratio");
    EXPECT_EQ(Gauge(0).ColorScheme(), 4);
    EXPECT_EQ(Gauge(0).DrawnCase(), 3);
    EXPECT_EQ(Gauge(6).Title(), "None");

    Refresh(10, 2);
    Refresh(14, 2);
    // 4 of 4 transactions committed over the interval, 14 of 16 since the start.
    EXPECT_EQ(Gauge(0).DrawnCase(), 0);
    EXPECT_DOUBLE_EQ(Gauge(0).LastValue(), 100);
    EXPECT_EQ(Gauge(0).TotalValue(), 88);
    EXPECT_TRUE(Gauge(0).Alert());
    EXPECT_EQ(Gauge(1).DrawnCase(), 1); // no such function
    EXPECT_EQ(Gauge(2).DrawnCase(), 1); // a colour that is no number
    EXPECT_EQ(Gauge(2).Title(), "");    // its settings were never taken
    // No rollback over the interval: the last value cannot be computed, and the gauge says
    // so instead of showing 100.
    EXPECT_EQ(Gauge(3).DrawnCase(), 1);
    // Built-in gauges: the first interval's deltas divide by 0 and read 100.
    EXPECT_EQ(Gauge(4).Title(), "Soft Parse");
    EXPECT_EQ(Gauge(4).DrawnCase(), 1); // the counters are not in these tables
    EXPECT_EQ(Gauge(5).DrawnCase(), 1);
    for (int slot : {6, 7, 8}) {
        EXPECT_EQ(Gauge(slot).DrawnCase(), 3) << slot;
        EXPECT_EQ(Gauge(slot).Title(), "None") << slot;
    }
    Refresh(15, 3);
    EXPECT_EQ(Gauge(3).DrawnCase(), 0);
    EXPECT_DOUBLE_EQ(Gauge(3).LastValue(), 100);
    EXPECT_EQ(Gauge(3).TotalValue(), 100); // 15 / 3 x 100, limited

    // The hit-ratio chart: Soft Parse and Memory Sort have no counters and are hidden.
    ChartLegend* legend = view->vChartHitRatio->Legend();
    EXPECT_EQ(legend->RowData(1), 1);
    EXPECT_EQ(legend->RowData(5), -1);
    EXPECT_EQ(legend->RowData(6), -1);
    EXPECT_EQ(view->vChartHitRatio->Model().numdata, 3);
    EXPECT_EQ(view->vChartExecution->Model().numdata, 3);
}

TEST_F(DashboardView, ResetCommandsAskFirstAndResetOneOrAllGauges)
{
    Start();
    Refresh(10, 2);
    Refresh(20, 2);
    ASSERT_EQ(Gauge(0).DrawnCase(), 0);
    ASSERT_EQ(Gauge(3).DrawnCase(), 0);
    dialogs.Answer(Mb::No);
    view->MenuClick("Reset Current PKI", "3");
    EXPECT_EQ(dialogs.Last().text, "Reset Current PKI ?");
    EXPECT_EQ(Gauge(3).DrawnCase(), 0);
    dialogs.Answer(Mb::Yes);
    view->MenuClick("Reset Current PKI", "3");
    EXPECT_EQ(Gauge(3).DrawnCase(), 3);
    EXPECT_EQ(Gauge(3).TotalMax(), -1);
    EXPECT_EQ(Gauge(0).DrawnCase(), 0);
    // A key that is no number stands for slot 0; the user gauge of slot 6 resets too.
    dialogs.Answer(Mb::Yes);
    view->MenuClick("Reset Current PKI", "x");
    EXPECT_EQ(Gauge(0).DrawnCase(), 3);
    dialogs.Answer(Mb::Yes);
    view->MenuClick("Reset All PKIs", "4");
    EXPECT_EQ(dialogs.Last().text, "Reset All PKIs ?");
    for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ(Gauge(slot).DrawnCase(), 3) << slot;
}

TEST_F(DashboardView, TheBarsFollowTheClassTabAndTotalOrLast)
{
    Start();
    // A tab per enabled class after "All", whose tag is -1.
    ASSERT_GT(view->tabTopEvent->count(), 1);
    EXPECT_EQ(view->tabTopEvent->tabData(0).toInt(), -1);
    Refresh(1, 0, 100, 40);
    Refresh(2, 0, 130, 45);
    FlexGrid* grid = view->ucHRTBarEvent->GetFlex();
    auto rows = [&] {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, 0);
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{"CPU used by this session", "log file sync"}));
    int commit = -1;
    for (int i = 0; i < view->tabTopEvent->count(); ++i)
        if (view->tabTopEvent->tabText(i) == "Commit")
            commit = i;
    ASSERT_GE(commit, 0);
    view->tabTopEvent->setCurrentIndex(commit);
    view->DrawTopEventBars();
    EXPECT_EQ(rows(), QStringList{"log file sync"});
    EXPECT_EQ(grid->TextMatrix(1, 1), "000:00:00.05");
    view->TabStrip1->setCurrentIndex(0); // Total In-Oracle Time
    view->DrawTopEventBars();
    EXPECT_EQ(grid->TextMatrix(1, 1), "000:00:00.45");
}

TEST_F(DashboardView, ARightClickOnAGaugeOffersItsMenuEvenWhileTheViewIsBusy)
{
    Start();
    Refresh(10, 2);
    Refresh(20, 2);
    view->EnableObjects(false);
    QStringList captions, keys;
    bool propertiesEnabled = true;
    PopupMenu::SetChooser([&](PopupMenu& menu) {
        for (int i = 1; i <= menu.Count(); ++i) {
            captions << menu.ItemAt(i)->caption;
            keys << menu.ItemKey(i);
        }
        propertiesEnabled = menu.ItemAt(1)->enabled;
        return 3; // Reset Current PKI
    });
    dialogs.Answer(Mb::Yes);
    ucMeter* gauge = view->ucMeter1[4];
    const QPointF at(gauge->width() / 2.0, gauge->height() / 2.0);
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gauge, &up);
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(captions, (QStringList{"Properties", "-", "Reset Current PKI", "Reset All PKIs"}));
    EXPECT_EQ(keys, (QStringList{"4", "Seperator", "4", "4"}));
    EXPECT_FALSE(propertiesEnabled); // the meter properties dialog is not part of the program
    EXPECT_EQ(dialogs.Last().text, "Reset Current PKI ?");
    EXPECT_EQ(Gauge(4).DrawnCase(), 3);
    EXPECT_EQ(Gauge(0).DrawnCase(), 0);
    EXPECT_FALSE(view->tabTopEvent->isEnabled());
}
