#include "ChartTestKit.h"

#include <QLabel>
#include <QToolButton>

using namespace charttest;

namespace {

class BarChart : public ChartFixture {
protected:
    // 600 x 150 frame: yTop 10, yBase 150 - 10 - 40 = 100; bars 15 high with 5 between.
    void SetUp() override
    {
        ChartFixture::SetUp();
        SizeFrame(5, 600, 150);
        chart->SetProp("Time(ms)");
    }
    void Members(int count, double value = 10)
    {
        ChartMatrix m(count + 1, 2);
        QVariantList names;
        for (int i = 0; i < count; ++i) {
            m.Set(i, 0, value + i);
            names << QStringLiteral("m%1").arg(i);
        }
        chart->SetData(m, names, count, 1, false);
        chart->RefreshChart(5);
    }
    QStringList Names() const { return Texts(Canvas(), Kind::Text); }
    bool Shown(QToolButton* b) const { return b->isVisibleTo(chart.get()); }
    QString PressAt(int x, int y)
    {
        QTest::mousePress(chart->Canvas(), Qt::LeftButton, {}, QPoint(x, y));
        const QString text = chart->ValueLabel()->isVisibleTo(chart.get()) ? chart->ValueLabel()->text() : QString();
        QTest::mouseRelease(chart->Canvas(), Qt::LeftButton, {}, QPoint(x, y));
        return text;
    }
};

} // namespace

TEST_F(BarChart, DrawingStopsAtTheFirstBarThatWouldReachTheAxisAndTheButtonsScroll)
{
    Members(10);
    // BarChart at y 10, 30, 50, 70; one at 90 would end at 105, past the axis at 100.
    EXPECT_EQ(Names(), QStringList({"m0", "m1", "m2", "m3"}));
    EXPECT_EQ(chart->Model().lastRow, 3);
    EXPECT_FALSE(Shown(chart->UpButton()));
    EXPECT_TRUE(Shown(chart->DownButton()));
    EXPECT_FALSE(Shown(chart->LeftButton()));
    // A step is half the bars that fit: (100 - 10) / (2 x 20), 2.25 to the nearest.
    EXPECT_EQ(chart->Model().scrollStep, 2);

    chart->DownButton()->click();
    EXPECT_EQ(Names(), QStringList({"m2", "m3", "m4", "m5"}));
    EXPECT_TRUE(Shown(chart->UpButton()));
    EXPECT_TRUE(Shown(chart->DownButton()));
    // Past what remains: the last member becomes the first row, drawn alone.
    for (int i = 0; i < 4; ++i)
        chart->DownButton()->click();
    EXPECT_EQ(chart->Model().firstRow, 9);
    EXPECT_EQ(Names(), QStringList({"m9"}));
    EXPECT_FALSE(Shown(chart->DownButton()));
    chart->UpButton()->click();
    EXPECT_EQ(chart->Model().firstRow, 7);

    // A new SetData starts again at the first member.
    Members(10);
    EXPECT_EQ(chart->Model().firstRow, 0);
    EXPECT_EQ(Names().first(), "m0");
}

TEST_F(BarChart, MembersThatAllFitShowNoScrollButton)
{
    Members(3);
    EXPECT_EQ(chart->Model().lastRow, 2);
    EXPECT_FALSE(Shown(chart->UpButton()));
    EXPECT_FALSE(Shown(chart->DownButton()));
}

TEST_F(BarChart, TicksFor316AndTheCaption)
{
    chart->SetData(Values({{316}}), {"db file sequential read"}, 1, 1, false);
    chart->RefreshChart(5);
    // 100 halves once to 50 (316 / 100 < 4, 316 / 50 >= 4); no tick at 0.
    QStringList labels = Texts(Canvas(), Kind::RotatedText);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.takeLast(), "Time(ms)");
    EXPECT_EQ(labels, QStringList({"50", "100", "150", "200", "250", "300"}));
    for (const ChartPrimitive* t : Of(Canvas(), Kind::RotatedText))
        EXPECT_EQ(t->degrees, 270);
    // The name ends 5 pixels left of the bars.
    const ChartPrimitive* name = TextItem(Canvas(), "db file sequential read");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->a.x() + RecordingPainter().TextSize(name->text, Canvas().Font(*name)).width(), 145, 1e-9);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(BarChart, TheScaleComesFromTheLargestRowSumWhileEachBarShowsColumn0)
{
    chart->SetData(Values({{100, 300}, {200, 0}}), {"a", "b"}, 2, 2, false);
    chart->RefreshChart(5);
    EXPECT_EQ(chart->Model().maxValue, 400);
    const auto boxes = Of(Canvas(), Kind::Box);
    ASSERT_EQ(boxes.size(), 256u); // 128 bands a bar
    // 100 x (600 - 150 - 20) / 400 = 107.5: the bar ends at 257.5, taken as 258.
    EXPECT_EQ(boxes[0]->box.left(), 150);
    EXPECT_EQ(boxes[0]->box.right(), 258);
    EXPECT_EQ(boxes[0]->box.top(), 10);
    EXPECT_EQ(boxes[127]->box.bottom(), 25);
    EXPECT_EQ(boxes[0]->colour, QColor(0, 0, 128));
}

TEST_F(BarChart, AllValues0DrawNamesAxesAndCaptionButNoBarOrTick)
{
    chart->SetData(Values({{0}, {0}}), {"a", "b"}, 2, 1, false);
    chart->RefreshChart(5);
    EXPECT_TRUE(Of(Canvas(), Kind::Box).empty());
    EXPECT_EQ(Names(), QStringList({"a", "b"}));
    EXPECT_EQ(Of(Canvas(), Kind::Line).size(), 2u);
    EXPECT_EQ(Texts(Canvas(), Kind::RotatedText), QStringList({"Time(ms)"}));
}

TEST_F(BarChart, APressReadsOutTheBarWhoseBandHoldsThePointer)
{
    Members(10);
    EXPECT_EQ(PressAt(200, 17), "m0 : 10 Time(ms)");
    // In the gap under the first bar: still the first.
    EXPECT_EQ(PressAt(200, 27), "m0 : 10 Time(ms)");
    EXPECT_EQ(PressAt(200, 35), "m1 : 11 Time(ms)");
    // Left of the bars, below the last bar drawn, on the axis: nothing.
    EXPECT_EQ(PressAt(100, 35), QString());
    EXPECT_EQ(PressAt(200, 95), QString());
    EXPECT_EQ(PressAt(200, 100), QString());

    // The label ends at the canvas's right edge rather than pass it, 2 pixels above the pointer.
    PressAt(598, 35);
    QTest::mousePress(chart->Canvas(), Qt::LeftButton, {}, QPoint(598, 35));
    const QLabel* label = chart->ValueLabel();
    EXPECT_EQ(label->geometry().right(), chart->Canvas()->width() - 1);
    EXPECT_EQ(label->geometry().bottom(), 35 - 3);
}
