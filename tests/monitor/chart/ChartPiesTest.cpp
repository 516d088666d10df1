#include "ChartTestKit.h"

#include "monitor/chart/ChartPies.h"

#include <cmath>

using namespace charttest;

namespace {

class PieChart : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        SizeFrame(4, 600, 300);
    }
    void Classes(int count)
    {
        chart->SetProp("Time", "(ms)");
        const qint64 colours[] = {kBlue, kGreen, kRed, OleColor::Rgb(0, 255, 255)};
        for (int i = 0; i < count; ++i)
            chart->AddItem(QStringLiteral("S%1").arg(i + 1), colours[i % 4]);
    }
    void Captions(const ChartMatrix& values, int items, int columns)
    {
        QVariantList captions;
        for (int c = 0; c < columns; ++c)
            captions << (c == 0 ? QStringLiteral("Total Oracle Time") : QStringLiteral("Last Oracle Time"));
        chart->SetData(values, captions, items, columns);
    }
    // A point well inside the pie of column c of the 600 x 300 frame at the angle.
    static QPoint At(int column, double angle)
    {
        const ChartPies::Disc d = ChartPies::RowDisc(600, 300, 15, 15, column);
        return QPoint(int(d.centre.x() + 0.6 * d.radius * std::cos(angle)), int(d.centre.y() - 0.6 * d.radius * std::sin(angle)));
    }
    void PressCanvas(const QPoint& at) { QTest::mousePress(chart->Canvas(), Qt::LeftButton, {}, at); }
    QString ReadOut() const { return chart->ValueLabel()->isVisibleTo(chart.get()) ? chart->ValueLabel()->text() : QString(); }
};

} // namespace

TEST_F(PieChart, SharesThreeAndOneRunCounterClockwiseFromThreeOClock)
{
    Classes(2);
    Captions(Values({{3}, {1}}), 2, 1);
    chart->RefreshChart(4);
    const auto slices = Of(Canvas(), Kind::Pie);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_NEAR(slices[0]->start, 2 * 3.14159265 * (0.000001 / 4), 1e-12);
    EXPECT_NEAR(slices[0]->end, 2 * 3.14159265 * (3.000001 / 4), 1e-12);
    EXPECT_EQ(slices[1]->start, slices[0]->end);
    // The running sum ends past the total, so the last edge is clamped short of the full turn.
    EXPECT_DOUBLE_EQ(slices[1]->end, 6.2831843);
    EXPECT_EQ(slices[0]->fill, QColor(Qt::blue));
    EXPECT_EQ(slices[1]->colour, QColor(Qt::green));
}

TEST_F(PieChart, TheRowOfPiesInA600By300Frame)
{
    Classes(2);
    Captions(Values({{3, 2}, {1, 2}}), 2, 2);
    chart->RefreshChart(4);
    const auto captions = Of(Canvas(), Kind::Text);
    ASSERT_EQ(captions.size(), 2u);
    // r = 4500 * 0.95 / 2 / 15 * 0.8 = 114; centres 1.1 r and 3.3 r along, r + 5 down.
    const auto slices = Of(Canvas(), Kind::Pie);
    ASSERT_EQ(slices.size(), 4u);
    EXPECT_EQ(slices[0]->radius, 114);
    EXPECT_NEAR(slices[0]->a.x(), 125.4, 1e-9);
    EXPECT_NEAR(slices[2]->a.x(), 376.2, 1e-9);
    EXPECT_EQ(slices[0]->a.y(), 119);
    // Captions centred 5 pixels under their pie.
    EXPECT_EQ(captions[0]->a.y(), 238);
    const double w = RecordingPainter().TextSize("Last Oracle Time", Canvas().Font(*captions[1])).width();
    EXPECT_NEAR(captions[1]->a.x() + w / 2, 376.2, 1e-9);
    EXPECT_EQ(chart->Model().pieRight, (std::vector<int>{244, 495, 0}));
    EXPECT_NEAR(chart->CanvasBox().width(), 495.2, 1e-9);
    EXPECT_EQ(chart->Canvas()->width(), 495);
}

TEST_F(PieChart, OnePositiveValueIsAWholeDiscEvenWhileItsLegendCellIsPressed)
{
    Classes(3);
    Captions(Values({{0}, {5}, {-2}}), 3, 1);
    chart->RefreshChart(4);
    Press(chart->Legend(), 2, 1);
    ASSERT_TRUE(chart->Model().bHighlight);
    // The pressed draw paints the disc again over the first, in its colour.
    const auto discs = Of(Canvas(), Kind::Circle);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0]->colour, QColor(Qt::green));
    EXPECT_EQ(discs[0]->fill, QColor(Qt::green));
    EXPECT_TRUE(Of(Canvas(), Kind::Pie).empty());
    Release(chart->Legend(), 2, 1);
}

TEST_F(PieChart, ANegativeValueCountsAs0)
{
    Classes(3);
    Captions(Values({{-5}, {3}, {1}}), 3, 1);
    chart->RefreshChart(4);
    const auto slices = Of(Canvas(), Kind::Pie);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->colour, QColor(Qt::green));
    EXPECT_NEAR(slices[0]->end, 2 * 3.14159265 * (3.000001 / 4), 1e-12);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PieChart, NothingToShareDrawsTheEmptyRing)
{
    // All 0, and a total below the start offset, which would put the first edge past a turn.
    for (double value : {0.0, 0.0000004}) {
        SCOPED_TRACE(value);
        Classes(2);
        Captions(Values({{value}, {value}}), 2, 1);
        chart->RefreshChart(4);
        const auto rings = Of(Canvas(), Kind::Circle);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0]->colour, QColor(Qt::black));
        EXPECT_EQ(rings[0]->fill, chart->Canvas()->BackColor());
        EXPECT_TRUE(Of(Canvas(), Kind::Pie).empty());
        EXPECT_EQ(Texts(Canvas(), Kind::Text), QStringList({"Total Oracle Time"}));
        chart->ResetChart();
    }
    // The single pie draws the outline alone.
    Classes(2);
    Captions(Values({{0}, {0}}), 2, 1);
    chart->RefreshChart(3);
    const auto outline = Of(Canvas(), Kind::Circle);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0]->colour, QColor(Qt::black));
    EXPECT_FALSE(outline[0]->fill.isValid());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PieChart, ASliceWithinATenthOfATurnIsAWholeCircle)
{
    Classes(3);
    Captions(Values({{0.0001}, {1000}, {0.0001}}), 3, 1);
    chart->RefreshChart(4);
    ASSERT_EQ(Of(Canvas(), Kind::Pie).size(), 2u);
    const auto whole = Of(Canvas(), Kind::Circle);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0]->colour, QColor(Qt::green));
    // The tiny slice after it in legend order is drawn over it and reads as its own.
    std::size_t circleAt = 0, lastPieAt = 0;
    for (std::size_t i = 0; i < Canvas().Size(); ++i) {
        if (Canvas().Primitives()[i].kind == Kind::Circle)
            circleAt = i;
        if (Canvas().Primitives()[i].kind == Kind::Pie)
            lastPieAt = i;
    }
    EXPECT_LT(circleAt, lastPieAt);
}

TEST_F(PieChart, TheReadOutSharesOnlyTheShownSeriesAndFindsTheSliceByItsPlace)
{
    Classes(3);
    // The second and third series in one colour: only the geometry tells them apart.
    chart->ResetChart();
    chart->SetProp("Time", "(ms)");
    chart->AddItem("CPU", kBlue);
    chart->AddItem("User I/O", kGreen);
    chart->AddItem("Commit", kGreen);
    Captions(Values({{1, 2}, {2, 2}, {3, 4}}), 3, 2);
    chart->RefreshChart(4);

    // Commit's slice of the first pie: from 3/6 to the full turn.
    PressCanvas(At(0, 5.0));
    EXPECT_EQ(ReadOut(), "Commit : 3 (ms), 50%");
    QTest::mouseRelease(chart->Canvas(), Qt::LeftButton, {}, At(0, 5.0));
    EXPECT_FALSE(chart->ValueLabel()->isVisibleTo(chart.get()));
    // User I/O's slice of the second pie.
    PressCanvas(At(1, 2.5));
    EXPECT_EQ(ReadOut(), "User I/O : 2 (ms), 25%");

    // With Commit hidden, CPU and User I/O share the pie: 2 is two thirds, not a third of all.
    DoubleClick(chart->Legend(), 3, 0);
    ASSERT_EQ(chart->Legend()->RowData(3), 0);
    PressCanvas(At(0, 4.0));
    EXPECT_EQ(ReadOut(), "User I/O : 2 (ms), 66.67%");
    // Outside every pie, nothing.
    PressCanvas(QPoint(2, 290));
    EXPECT_EQ(ReadOut(), QString());
}
