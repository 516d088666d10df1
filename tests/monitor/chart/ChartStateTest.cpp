#include "ChartTestKit.h"

#include "monitor/chart/ChartError.h"

#include <functional>
#include <optional>

using namespace charttest;

namespace {

struct StateCase {
    const char* name;
    std::function<void(vChart&)> act;
    int mode;
    int items;
    int columns;
    std::vector<int> marks; // legend rows 1..
    std::optional<double> density = std::nullopt;
    bool highlight = false;
    bool selectedOnly = false;
};

void TwoSeries(vChart& c)
{
    c.SetProp("Time", "User", "s", 1, 0, 0xFFFFFF, "Connected");
    c.AddItem("Active", kBlue);
    c.AddItem("Locked", kRed, false);
}

const ChartMatrix kTwoByThree = Values({{1, 2, 3}, {4, 5, 6}});

class ChartStateRules : public ChartFixture, public ::testing::WithParamInterface<StateCase> {};

} // namespace

TEST_P(ChartStateRules, StateAfterTheCalls)
{
    const StateCase& c = GetParam();
    chart->resize(600, 220);
    chart->show();
    c.act(*chart);
    EXPECT_EQ(chart->mode, c.mode);
    EXPECT_EQ(chart->NumItems, c.items);
    EXPECT_EQ(chart->numdata, c.columns);
    std::vector<int> marks;
    for (int r = 1; r < chart->Legend()->Rows(); ++r)
        marks.push_back(chart->Legend()->RowData(r));
    EXPECT_EQ(marks, c.marks);
    // Row 0 exists and is never seen; a series hidden from the start has no row to offer.
    EXPECT_TRUE(chart->Legend()->isRowHidden(0));
    for (int r = 1; r < chart->Legend()->Rows(); ++r)
        EXPECT_EQ(chart->Legend()->isRowHidden(r), chart->Legend()->RowData(r) == -1) << "row " << r;
    if (c.density) {
        EXPECT_DOUBLE_EQ(chart->Model().density, *c.density);
    }
    EXPECT_EQ(chart->Model().bHighlight, c.highlight);
    EXPECT_EQ(chart->Model().bSelectedOnly, c.selectedOnly);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ChartStateRules,
    ::testing::Values(
        StateCase{"AddItemMarksShownAndHiddenSeries", [](vChart& c) { TwoSeries(c); }, 0, 2, 0, {1, -1}, 1.0},
        StateCase{"SetDataReturnsTheTypeTo1",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetChartType(4);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                  },
                  1, 2, 3, {1, -1}},
        StateCase{"RefreshChartSetsTypeAndDensityAbove0",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                      c.RefreshChart(2, -1, 0.5);
                  },
                  2, 2, 3, {1, -1}, 0.5},
        StateCase{"RefreshChartBelow0KeepsTypeAndDensity0Keeps",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                      c.RefreshChart(2, -1, 0.5);
                      c.RefreshChart(-1, -1, 0);
                      c.RefreshChart(-1);
                  },
                  2, 2, 3, {1, -1}, 0.5},
        StateCase{"DoubleClickOnTheCheckCellHidesWithMark0",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                      c.RefreshChart(1);
                      DoubleClick(c.Legend(), 1, 0);
                  },
                  1, 2, 3, {0, -1}},
        StateCase{"SetDensityAloneStoresIt",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetDensity(0.01);
                  },
                  0, 2, 0, {1, -1}, 0.01},
        StateCase{"SetPropTwiceRestartsTheCountButKeepsTheLegend",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetProp("Time", "(ms)");
                      c.AddItem("CPU", kGreen);
                  },
                  0, 1, 0, {1, -1, 1}, 1.0},
        StateCase{"ResetChartLeavesOnlyTheHiddenRow",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                      c.ResetChart();
                  },
                  1, 0, 0, {}},
        StateCase{"WithoutCheckFlexTheNamesNeedNoLegend",
                  [](vChart& c) {
                      c.SetProp("Time(ms)");
                      c.SetData(Values({{5}, {7}, {9}}), {"a", "b", "c"}, 3, 1, false);
                  },
                  1, 3, 1, {}},
        StateCase{"SetDataEndsTheLegendHighlight",
                  [](vChart& c) {
                      TwoSeries(c);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                      c.RefreshChart(1);
                      Press(c.Legend(), 1, 1);
                      Release(c.Legend(), 1, 1);
                      c.SetData(kTwoByThree, Times(3), 2, 3);
                  },
                  1, 2, 3, {1, -1}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(ChartFixture, SetDataCopiesOnlyShownSeriesWithCheckFlexAndAllWithout)
{
    chart->SetProp("Time", "User");
    chart->AddItem("Active", kBlue);
    chart->AddItem("Locked", kRed, false);
    chart->SetData(Values({{1, 2}, {3, 4}}), Times(2), 2, 2);
    const ChartModel& m = chart->Model();
    EXPECT_EQ(m.chartValues.At(0, 1), 2);
    EXPECT_EQ(m.chartValues.At(1, 0), 0);
    EXPECT_EQ(m.chartValues.At(1, 1), 0);
    // Bounds one past the counts, as the draws index them.
    EXPECT_EQ(m.chartValues.Rows(), 3);
    EXPECT_EQ(m.chartValues.Cols(), 3);
    EXPECT_EQ(m.colLabel.size(), 2);

    chart->SetData(Values({{1, 2}, {3, 4}}), {"first", "second"}, 2, 2, false);
    EXPECT_EQ(chart->Model().chartValues.At(1, 1), 4);
    EXPECT_EQ(chart->Model().colLabel, QVariantList({"first", "second"}));
}

TEST_F(ChartFixture, SetDataTooSmallFailsAndKeepsTheOldData)
{
    chart->SetProp("Time", "User");
    chart->AddItem("Active", kBlue);
    chart->SetData(Values({{1, 2}}), Times(2), 1, 2);
    // Values smaller than asked for, labels short of the columns, a series without a row.
    EXPECT_THROW(chart->SetData(ChartMatrix(1, 1), Times(2), 1, 2), ChartError);
    EXPECT_THROW(chart->SetData(Values({{1, 2, 3}}), Times(2), 1, 3), ChartError);
    EXPECT_THROW(chart->SetData(Values({{1, 2}, {3, 4}}), Times(2), 2, 2), ChartError);
    EXPECT_EQ(chart->numdata, 2);
    EXPECT_EQ(chart->Model().chartValues.At(0, 1), 2);
}
