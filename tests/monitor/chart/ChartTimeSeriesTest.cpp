#include "ChartTestKit.h"

#include "monitor/MonitorFormat.h"

using namespace charttest;

namespace {

class TimeSeriesChart : public ChartFixture {
protected:
    // 600 x 200 frame: yTop 10, yBase 200 - 10 - 35 = 155.
    void SetUp() override
    {
        ChartFixture::SetUp();
        SizeFrame(1, 600, 200);
    }
    static constexpr int kBase = 155;

    static ChartMatrix Flat(int columns, double value)
    {
        ChartMatrix m(2, columns + 1);
        for (int j = 0; j < columns; ++j)
            m.Set(0, j, value);
        return m;
    }
    std::vector<QPoint> PointsOf(const ChartPrimitive* p) const { return Canvas().Points(*p); }
    // The canvas's own font, as the drawing measured with it: the one the time caption has.
    QFont CanvasFont() const { return Canvas().Font(*TextItem(Canvas(), "Time")); }
};

} // namespace

TEST_F(TimeSeriesChart, OnlyTheNewestColumnsThatFitTheWindowAreDrawn)
{
    // Density 0.5 and a sample every 10 seconds: 5 pixels apart. Only the columns whose
    // distance to the newest stays below 1000 - W("Time") - 10 twips-per-pixel count.
    Series({{"Active", kBlue}});
    const int columns = 200;
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        chart->SetData(Flat(columns, 1), Times(columns), 1, columns);
        chart->RefreshChart(type, -1, 0.5);
        ASSERT_TRUE(dialogs.shown.isEmpty());
        const double room = 1000 - RecordingPainter().TextSize("Time", CanvasFont()).width() - 150;
        int fit = 0;
        for (int age = 0; age < columns; ++age)
            fit += age * 5 + 10 < room;
        ASSERT_LT(fit, columns);

        const auto drawn = type == 1 ? Of(Canvas(), Kind::Polygon) : Of(Canvas(), Kind::Polyline);
        ASSERT_EQ(drawn.size(), 1u);
        const std::vector<QPoint> pts = PointsOf(drawn[0]);
        ASSERT_EQ(int(pts.size()), type == 1 ? 2 * fit + 1 : fit);
        for (int j = 0; j < fit; ++j)
            EXPECT_EQ(pts[std::size_t(j)].x(), 10 + 5 * j) << j;
        EXPECT_EQ(chart->Tips().Count(), fit);
        // The oldest tip is the oldest column drawn.
        EXPECT_TRUE(chart->Tips().Text(0).endsWith(MonitorFormat::TimeOfDay(Start().addSecs(10 * (columns - fit)))));
    }
}

TEST_F(TimeSeriesChart, EveryColumnHasItsTickButTimeLabelsNeverRunIntoEachOther)
{
    // 5 pixels apart, a label is some 10 high: every third or so is labelled, counted back
    // from the newest, which always is.
    Series({{"Active", kBlue}});
    chart->SetData(Flat(30, 2), Times(30), 1, 30);
    chart->RefreshChart(1, -1, 0.5);
    int ticks = 0;
    for (const ChartPrimitive* line : Of(Canvas(), Kind::Line))
        ticks += line->a.y() == kBase && line->b.y() == kBase + 5;
    EXPECT_EQ(ticks, 30);
    const auto labels = Of(Canvas(), Kind::RotatedText);
    ASSERT_GT(labels.size(), 5u);
    ASSERT_LT(labels.size(), 15u);
    EXPECT_EQ(labels.back()->text, MonitorFormat::TimeOfDay(Start().addSecs(290)));
    const QSizeF size = RecordingPainter().TextSize(labels.back()->text, Canvas().Font(*labels.back()));
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i]->a.x() - labels[i - 1]->a.x(), size.height()) << i;
    // Each reads upwards, centred across its tick and hanging 6 pixels below the axis.
    EXPECT_EQ(labels.back()->degrees, 90);
    EXPECT_NEAR(labels.back()->a.x() + size.height() / 2, 10 + 29 * 5, 1e-9);
    EXPECT_NEAR(labels.back()->a.y() - size.width(), kBase + 1 + 6, 1e-9);
}

TEST_F(TimeSeriesChart, AHiddenSeriesAddsNeitherToTheMaximumNorToTheStack)
{
    Series({{"Active", kBlue}, {"Inactive", kGreen}, {"Locked", kRed}});
    chart->SetData(Values({{1, 2, 3}, {100, 100, 100}, {3, 2, 5}}), Times(3), 3, 3);
    chart->RefreshChart(1, -1, 0.5);
    // The user hides the middle series; its values stay in the data.
    DoubleClick(chart->Legend(), 2, 0);
    ASSERT_EQ(chart->Legend()->RowData(2), 0);
    EXPECT_DOUBLE_EQ(chart->Model().maxValue, 8);

    const auto bands = Of(Canvas(), Kind::Polygon);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0]->colour, QColor(Qt::blue));
    EXPECT_EQ(bands[1]->colour, QColor(Qt::red));
    // yScale = (155 - 10) / 8 = 18.125. The second band sits on the first: its bottom is the
    // first's top, its top the sum (82.5 rounds to the even 82); the highest stack reaches yTop.
    const std::vector<QPoint> first = PointsOf(bands[0]);
    const std::vector<QPoint> upper = PointsOf(bands[1]);
    EXPECT_EQ(first, (std::vector<QPoint>{{10, 155}, {15, 155}, {20, 155}, {20, 101}, {15, 119}, {10, 137}, {10, 137}}));
    EXPECT_EQ(upper, (std::vector<QPoint>{{10, 137}, {15, 119}, {20, 101}, {20, 10}, {15, 82}, {10, 82}, {10, 82}}));
    // Every vertex gets its black dot.
    const auto dots = Of(Canvas(), Kind::Dots);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[1]->count, 7);
    EXPECT_EQ(dots[1]->colour, QColor(Qt::black));
}

namespace {
struct TickCase {
    int type;
    double maxValue;
    QStringList labels;
};
class ChartTickRule : public TimeSeriesChart, public ::testing::WithParamInterface<TickCase> {};
} // namespace

TEST_P(ChartTickRule, ValueTicks)
{
    const TickCase& c = GetParam();
    Series({{"Active", kBlue}});
    chart->SetData(Values({{c.maxValue / 2, c.maxValue}}), Times(2), 1, 2);
    chart->RefreshChart(c.type, -1, 0.5);
    ASSERT_TRUE(dialogs.shown.isEmpty());
    EXPECT_DOUBLE_EQ(chart->Model().maxValue, c.maxValue);
    EXPECT_EQ(Texts(Panel(), Kind::Text), c.labels);
    int gridLines = 0;
    for (const ChartPrimitive* line : Of(Canvas(), Kind::Line))
        gridLines += line->colour == chart->Model().gridColor;
    EXPECT_EQ(gridLines, c.labels.size());
}

INSTANTIATE_TEST_SUITE_P(
    StepsFromTheMaximum, ChartTickRule,
    ::testing::Values(TickCase{1, 100, {"25", "50", "75", "100"}}, TickCase{2, 100, {"25", "50", "75", "100"}},
                      // Three halvings at most; type 1 stops after five labels, type 2 at 7.5 > 7.
                      TickCase{1, 7, {"1.25", "2.5", "3.75", "5", "6.25"}},
                      TickCase{2, 7, {"1.25", "2.5", "3.75", "5", "6.25"}},
                      TickCase{1, 3000, {"500", "1000", "1500", "2000", "2500"}},
                      TickCase{2, 3000, {"500", "1000", "1500", "2000", "2500", "3000"}},
                      // Below about 0.3 the power of ten is below one: the step stays 0.1 and is
                      // halved, where a whole-number step of 0 would never pass the maximum.
                      TickCase{2, 0.28, {"0.05", "0.1", "0.15", "0.2", "0.25"}}));

TEST_F(TimeSeriesChart, GridLinesAndTickLabelsSitOnTheirValues)
{
    Series({{"Active", kBlue}});
    chart->SetData(Values({{50, 100}}), Times(2), 1, 2);
    chart->RefreshChart(1, -1, 0.5);
    // yScale = 145 / 100: ticks at 155 - 36.25 (118.75), 82.5, 46.25, 10, halves to even.
    std::vector<int> ys;
    for (const ChartPrimitive* line : Of(Canvas(), Kind::Line))
        if (line->colour == chart->Model().gridColor)
            ys.push_back(int(line->a.y()));
    EXPECT_EQ(ys, (std::vector<int>{119, 82, 46, 10}));
    // The labels end at (1000 - 80) twips and centre on their line.
    const ChartPrimitive* fifty = TextItem(Panel(), "50");
    ASSERT_NE(fifty, nullptr);
    const QSizeF size = RecordingPainter().TextSize("50", Panel().Font(*fifty));
    EXPECT_NEAR(fifty->a.x() + size.width(), 920.0 / 15, 1e-9);
    EXPECT_NEAR(fifty->a.y() + size.height() / 2, 82, 1e-9);
    // The caption reads upwards along the panel's left edge: title, then unit.
    const ChartPrimitive* caption = TextItem(Panel(), "Connected User");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->degrees, 90);
    EXPECT_NEAR(caption->a.y() - RecordingPainter().TextSize(caption->text, Panel().Font(*caption)).width(), 8, 1e-9);
}

TEST_F(TimeSeriesChart, OneColumn)
{
    Series({{"Active", kBlue}});
    chart->SetData(Values({{4}}), Times(1), 1, 1);
    chart->RefreshChart(1, -1, 0.5);
    // A degenerate band: a vertical segment, its vertices marked.
    const auto bands = Of(Canvas(), Kind::Polygon);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(PointsOf(bands[0]), (std::vector<QPoint>{{10, 155}, {10, 10}, {10, 10}}));
    EXPECT_EQ(Of(Canvas(), Kind::Dots).size(), 1u);
    EXPECT_EQ(chart->Tips().Count(), 1);

    chart->RefreshChart(2, -1, 0.5);
    // Lines need two points: neither line nor dot, but the tip is there.
    EXPECT_TRUE(Of(Canvas(), Kind::Polyline).empty());
    EXPECT_TRUE(Of(Canvas(), Kind::Dots).empty());
    EXPECT_EQ(chart->Tips().Count(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(TimeSeriesChart, NoShownSeries)
{
    chart->SetProp("Time", "User");
    chart->AddItem("Active", kBlue, false);
    chart->SetData(Values({{4, 5, 6}}), Times(3), 1, 3);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        chart->RefreshChart(type, -1, 0.5);
        EXPECT_TRUE(Of(Canvas(), Kind::Polygon).empty());
        EXPECT_TRUE(Of(Canvas(), Kind::Polyline).empty());
        EXPECT_EQ(chart->Model().maxValue, 0);
        EXPECT_TRUE(Texts(Panel(), Kind::Text).isEmpty()); // no value ticks
        EXPECT_EQ(chart->Tips().Count(), 0);
        // Without a drawn point every time tick falls at x = 0 and the axis ends at 10.
        const auto lines = Of(Canvas(), Kind::Line);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0]->a, QPointF(0, kBase + 1));
        EXPECT_EQ(lines[0]->b, QPointF(10, kBase + 1));
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->a.x(), 0);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(TimeSeriesChart, TipsNameSeriesValueAndTimeAndTheUpperBandsZeroLiesUnderTheLower)
{
    Series({{"Active", kBlue}, {"Inactive", kGreen}});
    const QVariantList times = {QDateTime(QDate(2026, 3, 2), QTime(14, 4, 59)), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))};
    chart->SetData(Values({{3, 12.5}, {0, 2.125}}), times, 2, 2);
    chart->RefreshChart(1, -1, 0.5);
    const ChartTipList& tips = chart->Tips();
    ASSERT_EQ(tips.Count(), 4);
    EXPECT_EQ(tips.Text(1), "Active : 12.5 User at 14:05:09");
    EXPECT_EQ(tips.Text(3), "Inactive : 2.12 User at 14:05:09"); // 2 decimals, halves to even
    // Inactive's 0 at the first sample lies on Active's top edge: the hover finds Active.
    EXPECT_EQ(tips.At(2).spot, tips.At(0).spot);
    EXPECT_EQ(tips.HitAt(tips.At(0).spot.center()), 0);
    EXPECT_EQ(tips.HitAt(QPoint(-20, -20)), -1);
}

namespace {
struct FailCase {
    const char* name;
    std::function<void(vChart&)> feed;
    int type;
    QString message;
};
class ChartDrawFailure : public TimeSeriesChart, public ::testing::WithParamInterface<FailCase> {};
} // namespace

TEST_P(ChartDrawFailure, EndsInTheTrapWithItsMessage)
{
    const FailCase& c = GetParam();
    c.feed(*chart);
    chart->RefreshChart(c.type, -1, 0.5);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, c.message);
    EXPECT_TRUE(chart->Canvas()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Draws, ChartDrawFailure,
    ::testing::Values(
        FailCase{"NoDataColumn",
                 [](vChart& c) {
                     c.SetProp("Time", "User");
                     c.AddItem("Active", kBlue);
                 },
                 1, "Subscript out of range"},
        FailCase{"LabelsThatAreNotTimes",
                 [](vChart& c) {
                     c.SetProp("Time", "User");
                     c.AddItem("Active", kBlue);
                     c.SetData(Values({{1, 2}}), {"Total", "Last"}, 1, 2);
                 },
                 2, "Type mismatch"},
        FailCase{"SeriesWithoutLegendRows",
                 [](vChart& c) {
                     c.SetProp("Time", "User");
                     c.SetData(Values({{1, 2}, {3, 4}}), Times(2), 2, 2, false);
                 },
                 1, "Subscript out of range"},
        FailCase{"PieRowWithoutCaptions",
                 [](vChart& c) {
                     c.SetProp("Time", "(ms)");
                     c.AddItem("CPU", kBlue);
                 },
                 4, "Subscript out of range"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });
