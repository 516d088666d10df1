// The ranked bar list of Top SQL and the stacked bar.
#include "BarListKit.h"

#include "monitor/bars/ucHBars.h"
#include "monitor/bars/ucHRBar.h"
#include "support/RecordingDialogs.h"

#include <QClipboard>

using namespace barstest;

namespace {
class RankedBars : public BarsFixture {
protected:
    void SetUp() override
    {
        BarsFixture::SetUp();
        list.resize(800, 300);
        list.show();
    }
    // As Top SQL fills it: rank, address, share and the bar in column 3, 3000 twips wide.
    void Fill(const std::vector<std::pair<double, qint64>>& rows)
    {
        list.ResetValue();
        list.bColumn = 3;
        list.SetNumBar(500);
        list.SetLabel(QStringLiteral("%"));
        FlexGrid* g = list.GetFlex();
        g->setRows(1);
        g->setCols(4);
        const int widths[] = {600, 2000, 1000, 3000};
        for (int c = 0; c < 4; ++c)
            g->setColWidth(c, widths[c]);
        g->setRedraw(false);
        int r = 0;
        for (const auto& row : rows) {
            g->AddItem(QStringLiteral("%1\t%2\t%3").arg(r + 1).arg(0x7F00 + r, 0, 16).arg(row.first));
            ++r;
            list.SetBarValue(r, row.first);
            g->setRowData(r, row.second);
        }
        g->setRedraw(true);
        list.DrawBar();
    }
    ucHRBar list;
};
} // namespace

TEST_F(RankedBars, LargestNumberFillsNineTenthsAndEveryRowHasItsIcon)
{
    Fill({{40, 2}, {20, 1}, {0, 0}, {-3, 7}});
    struct Expect {
        int row;
        bool drawn;
        double width;
        int icon;
    };
    const Expect expected[] = {{1, true, 2700, 2}, {2, true, 1350, 1}, {3, false, 0, 0}, {4, false, 0, -1}};
    for (const Expect& e : expected) {
        BarPicture bar;
        ASSERT_EQ(list.BarOf(e.row, bar), e.drawn) << e.row;
        EXPECT_EQ(list.IconOf(e.row), e.icon) << e.row;
        if (!e.drawn)
            continue;
        EXPECT_DOUBLE_EQ(bar.width, e.width) << e.row;
        EXPECT_DOUBLE_EQ(bar.top, 80 / 3.0);
        EXPECT_EQ(bar.boxes[0].colour, QColor(0, 0, 128)) << "navy";
    }
    EXPECT_EQ(list.BarToolTip(2), QStringLiteral("20 %"));
    const QImage shown = Paint(list.GetFlex());
    const QRect bar = static_cast<BarListGrid*>(list.GetFlex())->BarRect(1, 3);
    EXPECT_EQ(bar.width(), 180);
    EXPECT_TRUE(PaintedAsGradient(shown, bar, QColor(0, 0, 128)));

    // Numbers of 0 or below only: no bars, the icons stay.
    Fill({{0, 1}, {-1, 2}});
    BarPicture none;
    EXPECT_FALSE(list.BarOf(1, none));
    EXPECT_FALSE(list.BarOf(2, none));
    EXPECT_EQ(list.IconOf(2), 2);
}

TEST_F(RankedBars, NumbersGrowByAHundredRowsAndAreDroppedBySetNumBar)
{
    list.SetNumBar(500);
    list.SetBarValue(7, 1.5);
    list.SetBarValue(600, 2.5);
    EXPECT_EQ(list.Capacity(), 700);
    EXPECT_EQ(list.BarValue(7), 1.5);
    EXPECT_EQ(list.BarValue(600), 2.5);
    list.SetNumBar(10);
    EXPECT_EQ(list.BarValue(7), 0);
    // More rows than numbers: the host hears of it.
    list.GetFlex()->setRows(13);
    EXPECT_THROW(list.DrawBar(), std::out_of_range);
}

TEST_F(RankedBars, CtrlCCopiesTheSelectedCellsAndAClickIsPassedOn)
{
    Fill({{40, 0}, {20, 0}});
    FlexGrid* g = list.GetFlex();
    int clicks = 0;
    QObject::connect(&list, &ucHRBar::Click, [&clicks] { ++clicks; });
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->Model()->index(1, 0)).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g->Row(), 2);
    g->selectionModel()->select(QItemSelection(g->Model()->index(0, 0), g->Model()->index(0, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(g, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("7f00\t40\t"));
}

TEST_F(BarsFixture, StackedBarSharesItsWidthByValue)
{
    RecordingDialogs dialogs;
    ucHBars bars;
    bars.resize(280, 12); // 4200 twips
    bars.SetUOM(QStringLiteral("cs"));
    bars.AddItem(QStringLiteral("CPU"), 0xFF0000);
    bars.AddItem(QStringLiteral("Idle"), 0x00FF00);
    bars.AddItem(QStringLiteral("I/O"), 0x0000FF);
    bars.AddItem(QStringLiteral("Other"), 0x00FFFF);
    struct Case {
        std::vector<double> values;
        std::vector<int> lefts;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {{1, 0, 3, 0}, {0, 1050, 1050, 4200}, {1050, 0, 3150, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, -2}, {0, 1400, 2800, 4200}, {1400, 1400, 1400, 0}},
        {{1, 1, 1, 3}, {0, 700, 1400, 2100}, {700, 700, 700, 2100}},
        {{2, 2, 3, 0}, {0, 1200, 2400, 4200}, {1200, 1200, 1800, 0}},
        // Each left edge is the one before plus its width, rounded to a whole twip.
        {{1, 2, 3, 5}, {0, 382, 1146, 2291}, {4200 / 11.0, 8400 / 11.0, 12600 / 11.0, 21000 / 11.0}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            bars.SetValue(i, c.values[std::size_t(i)]);
        bars.Refresh();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bars.SegmentLeft(i), c.lefts[std::size_t(i)]) << i;
            EXPECT_DOUBLE_EQ(bars.SegmentWidth(i), c.widths[std::size_t(i)]) << i;
            EXPECT_EQ(bars.SegmentVisible(i), c.widths[std::size_t(i)] > 0) << i;
        }
    }
    EXPECT_EQ(bars.SegmentToolTip(2), QStringLiteral("I/O:000:00:00.03 cs"));
    EXPECT_EQ(bars.SegmentAt(QPoint(100, 5)), 2);
    bars.SetValue(4, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Subscript out of range"));
}

TEST_F(RankedBars, HostsCustomPointerIsTheListsHand)
{
    FlexGrid* g = list.GetFlex();
    EXPECT_FALSE(g->testAttribute(Qt::WA_SetCursor)) << "the default pointer until the host asks";
    g->setMousePointer(99);
    const QCursor hand = g->viewport()->cursor();
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(17, 3));
    g->setMousePointer(11);
    EXPECT_EQ(g->viewport()->cursor().shape(), Qt::WaitCursor);
    g->setMousePointer(0);
    EXPECT_FALSE(g->testAttribute(Qt::WA_SetCursor));
}
