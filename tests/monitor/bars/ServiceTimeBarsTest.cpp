// The service-time bar list: bar lengths, colours and tips from the values it is given.
#include "BarListKit.h"

#include "monitor/bars/ucHRTBar.h"
#include "platform/OleColor.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace barstest;

namespace {
class ServiceTimes : public BarsFixture {
protected:
    void SetUp() override
    {
        BarsFixture::SetUp();
        // 500 pixels: the bar column is 7500 twips less the others (2505 and 1095 as whole
        // pixels) less 400.
        list.resize(500, 200);
        list.InitControl(OleColor::Rgb(255, 255, 255));
        list.Title01 = QStringLiteral("Time:");
        list.show();
        ASSERT_EQ(list.GetFlex()->ColWidth(4), 3495);
    }
    void Fill(std::initializer_list<std::pair<const char*, double>> rows)
    {
        list.ResetValue();
        for (const auto& r : rows)
            list.AddValue(QString::fromLatin1(r.first), r.second);
        list.DrawBar();
    }
    ucHRTBar list;
};
} // namespace

TEST_F(ServiceTimes, BarsScaleToTheLargestTime)
{
    Fill({{"CPU used by this session", 360000}, {"db file sequential read", 180000}, {"latch free", 0},
          {"log file sync", 1234}});
    struct Expect {
        int row;
        bool drawn;
        double width;
        const char* time;
    };
    const Expect expected[] = {
        {1, true, 3495, "001:00:00.00"}, {2, true, 1747.5, "000:30:00.00"}, {3, false, 0, "000:00:00.00"},
        {4, true, 1234 * 3495 / 360000.0, "000:00:12.34"},
    };
    for (const Expect& e : expected) {
        BarPicture bar;
        ASSERT_EQ(list.BarOf(e.row, bar), e.drawn) << e.row;
        EXPECT_EQ(list.GetFlex()->TextMatrix(e.row, 1), QString::fromLatin1(e.time)) << e.row;
        if (!e.drawn)
            continue;
        EXPECT_DOUBLE_EQ(bar.width, e.width) << e.row;
        EXPECT_EQ(bar.left, 25);
        EXPECT_EQ(bar.top, 40) << "MyWidth / 2 below the row's top";
        EXPECT_EQ(bar.height, list.GetFlex()->RowHeight(1) - 80);
    }
    BarPicture cpu;
    ASSERT_TRUE(list.BarOf(1, cpu));
    EXPECT_EQ(cpu.boxes[0].colour, QColor(0, 0, 255)) << "CPU is blue";
    EXPECT_EQ(list.BarToolTip(1), QStringLiteral("CPU used by this session Time: 001:00:00.00"));

    // Painted inside the bar column of its row, shaded from the top.
    const QImage shown = Paint(list.GetFlex());
    const QRect at = static_cast<BarListGrid*>(list.GetFlex())->BarRect(1, 4);
    ASSERT_TRUE(at.isValid());
    EXPECT_EQ(at.width(), 233);
    EXPECT_TRUE(PaintedAsGradient(shown, at, QColor(0, 0, 255)));
    EXPECT_LT(shown.pixelColor(at.left(), at.bottom()).blue(), 140) << "about half as bright at the bottom";
    EXPECT_EQ(shown.pixelColor(at.right() + 3, at.center().y()), QColor(255, 255, 255));
}

TEST_F(ServiceTimes, NoPositiveTimeDrawsNoBarAndAShorterListHidesTheRest)
{
    Fill({{"a", 100}, {"b", 50}, {"c", 20}});
    Fill({{"a", 0}, {"b", 0}});
    BarPicture bar;
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(list.BarOf(r, bar)) << r;
    EXPECT_EQ(list.GetFlex()->TextMatrix(2, 0), QStringLiteral("b")) << "names and times still show";
    Fill({{"a", 10}});
    EXPECT_TRUE(list.BarOf(1, bar));
    EXPECT_FALSE(list.BarOf(2, bar));
    // A negative time draws nothing and fails nothing.
    Fill({{"a", -10}, {"b", 5}});
    EXPECT_FALSE(list.BarOf(1, bar));
    EXPECT_TRUE(list.BarOf(2, bar));
}

TEST_F(ServiceTimes, ToolTipShowsOverTheBarOnly)
{
    Fill({{"CPU used by this session", 1234}, {"latch free", 617}});
    FlexGrid* grid = list.GetFlex();
    Paint(grid);
    const QRect bar = static_cast<BarListGrid*>(grid)->BarRect(2, 4);
    auto ask = [grid](const QPoint& p) {
        QHelpEvent help(QEvent::ToolTip, p, grid->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid->viewport(), &help);
    };
    ask(bar.center());
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("latch free Time: 000:00:06.17"));
    // Beside the bar, in the empty rest of its cell: the tip goes.
    ask(QPoint(bar.right() + 20, bar.center().y()));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}
