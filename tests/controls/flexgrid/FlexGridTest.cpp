// The flex grid's scrolling: the rows shown and the row header must sit where Qt's own
// placement puts them, also right after rows were appended and before any layout.
#include "controls/flexgrid/FlexGrid.h"
#include "support/ShownPixels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<FlexGrid::NewRow> Block(int first, int n)
{
    std::vector<FlexGrid::NewRow> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)].cells = {QString::number(first + i), QStringLiteral("a%1").arg(first + i),
                                 QStringLiteral("b%1").arg(first + i)};
    return rows;
}

// Where Qt's own placement puts the header for the bar's value.
int QtOffset(FlexGrid& g)
{
    QHeaderView* vh = g.verticalHeader();
    QScrollBar* bar = g.verticalScrollBar();
    const int shown = vh->offset();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        vh->setOffsetToLastSection();
    else
        vh->setOffsetToSectionPosition(bar->value());
    const int qt = vh->offset();
    vh->setOffset(shown);
    return qt;
}

} // namespace

TEST(FlexGridScroll, TopRowAndHeaderSitWhereQtPutsThem)
{
    FlexGrid g;
    g.resize(400, 291); // a partial row at the bottom
    g.AppendRows(Block(1, 200));
    g.show();
    QApplication::processEvents();
    QHeaderView* vh = g.verticalHeader();
    struct Case {
        int appended; // rows appended just before the scroll, not laid out yet
        int top;      // 0: the last row
        bool hideRow;
    };
    const Case cases[] = {{0, 50, false}, {100, 0, false}, {0, 0, false}, {100, 120, false},
                          {0, 1, false},  {100, 0, true},  {0, 40, true}};
    for (const Case& c : cases) {
        if (c.hideRow)
            g.setRowHidden(5, true);
        if (c.appended)
            g.AppendRows(Block(g.Rows(), c.appended));
        const int wanted = c.top ? c.top : g.Rows();
        g.setTopRow(wanted);
        const int top = g.TopRow();
        SCOPED_TRACE(testing::Message() << "rows " << g.Rows() << " top " << wanted << " hidden " << c.hideRow);
        EXPECT_EQ(vh->offset(), QtOffset(g));
        if (c.top && !c.hideRow) {
            EXPECT_EQ(top, c.top);
            EXPECT_EQ(g.rowAt(0), top - 1);
            EXPECT_EQ(g.rowViewportPosition(top - 1), 0);
        } else if (!c.top) {
            // The last row ends at the bottom of the view.
            const int last = g.Rows() - 2;
            EXPECT_EQ(g.rowViewportPosition(last) + g.rowHeight(last), g.viewport()->height());
        }
        QApplication::processEvents();
        EXPECT_EQ(g.TopRow(), top) << "a later layout moves nothing";
        EXPECT_EQ(vh->offset(), QtOffset(g));
        g.setRowHidden(5, false);
    }
}

// A result grid loads 50 more rows whenever its top row nears the end, inside the scroll
// that got there. The row numbers must stay beside their cells on the screen: while the
// thumb is dragged to the bottom and rows arrive, after it is let go, after a jump to the
// last row and after rows were added above and below without a scroll.
TEST(FlexGridPaint, RowNumbersStayBesideTheirCellsAsRowsArriveDuringADrag)
{
    FlexGrid g;
    g.resize(400, 291); // a partial row at the bottom
    g.AppendRows(Block(1, 100));
    QObject::connect(&g, &FlexGrid::Scroll, &g, [&g] {
        if (g.TopRow() + g.VisibleRows() > g.Rows() - 10)
            g.AppendRows(Block(g.Rows(), 50));
    });
    g.show();
    QApplication::processEvents();
    QScrollBar* bar = g.verticalScrollBar();
    ASSERT_EQ(ShownPixels::Of(g).FirstDifferingLine(), -1);

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"thumb pressed and dragged half-way", [&] {
             bar->setSliderDown(true);
             bar->setSliderPosition(bar->maximum() / 2);
         }},
        {"dragged to the bottom", [&] { bar->setSliderPosition(bar->maximum()); }},
        {"dragged to the new bottom", [&] { bar->setSliderPosition(bar->maximum()); }},
        {"dragged up a little", [&] { bar->setSliderPosition(bar->maximum() - 3); }},
        {"dragged to the bottom again", [&] { bar->setSliderPosition(bar->maximum()); }},
        {"let go", [&] { bar->setSliderDown(false); }},
        {"to the last row", [&] { g.setTopRow(g.Rows()); }},
        {"rows added at the bottom", [&] { g.AppendRows(Block(g.Rows(), 50)); }},
        {"to the last row again", [&] { g.setTopRow(g.Rows()); }},
        {"a row added at the top", [&] { g.InsertRows(1, Block(0, 1)); }},
        {"one row up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"a page down to the end", [&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); }},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(ShownPixels::Of(g).FirstDifferingLine(), -1)
            << s.what << ": top row " << g.TopRow() << " of " << g.Rows() << ", header offset "
            << g.verticalHeader()->offset();
    }
    EXPECT_GT(g.Rows(), 201) << "the drag loaded more rows";
}

TEST(FlexGridPaint, CellsLookAsTheStyleDrawsThem)
{
    FlexGrid g;
    g.resize(520, 260);
    g.setCols(5);
    g.setColWidth(1, 900);
    g.setColWidth(2, 700);
    g.setColAlignment(2, 7);
    g.setColAlignment(3, 4);
    g.setColAlignment(4, 2);
    std::vector<FlexGrid::NewRow> rows(6);
    const QString texts[6][4] = {
        {"short", "12.5", "mid", "x"},
        {"a text far too long for its column", "1234567890123", "centred text too", "y"},
        {"Gr\u00FC\u00DFe", "-7", "", "\u65E5\u672C"},
        {"line\nbreak", "tab\there", "\u0627\u0644\u0639", "z"},
        {"", "0", "right", "end"},
        {"WWWWWWWWWWWWWWWWWW", "9", "a", "b"},
    };
    for (int r = 0; r < 6; ++r) {
        for (const QString& t : texts[r])
            rows[size_t(r)].cells.push_back(t);
        rows[size_t(r)].cells.insert(rows[size_t(r)].cells.begin(), QString::number(r + 1));
        rows[size_t(r)].backColor = r % 2 ? 0xE0E0E0u : FlexCellStore::kNoColour;
    }
    g.setRows(1);
    g.AppendRows(rows);
    g.setRow(2);
    g.setCol(1);
    g.setCellFontBold(true);
    g.setRow(3);
    g.setCol(2);
    g.setCellBackColor(0x00FFCC);
    g.setForeColor(0x800000);
    g.selectionModel()->select(g.model()->index(4, 0), QItemSelectionModel::Select);
    g.show();
    QApplication::processEvents();
    const QImage cheap = g.grab().toImage();
    g.setItemDelegate(new QStyledItemDelegate(&g));
    QApplication::processEvents();
    const QImage styled = g.grab().toImage();
    ASSERT_EQ(cheap.size(), styled.size());
    int differing = 0;
    for (int y = 0; y < cheap.height(); ++y)
        for (int x = 0; x < cheap.width(); ++x)
            differing += cheap.pixel(x, y) != styled.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(FlexGridSort, GenericSortComparesNumbersAsNumbersAndMovesWholeRows)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    std::vector<FlexGrid::NewRow> rows;
    for (const char* value : {"10", "9", "abc", "1,234.50", "", "Abd", "9"}) {
        FlexGrid::NewRow r;
        r.cells = {QString::number(rows.size() + 1), QString::fromLatin1(value), QStringLiteral("x")};
        r.rowData = qint64(rows.size() + 1);
        rows.push_back(r);
    }
    g.AppendRows(rows);
    g.setRow(2);
    g.setCol(1);
    g.setCellBackColor(0xFF); // a style of row 2 ("9") travels with it
    g.setRow(1);

    auto column = [&g](int c) {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, c);
        return out;
    };
    const std::vector<int> order = g.Sort(1);
    EXPECT_EQ(column(1), (QStringList{"9", "9", "10", "1,234.50", "", "abc", "Abd"}));
    EXPECT_EQ(column(0), (QStringList{"2", "7", "1", "4", "5", "3", "6"})) << "whole rows move, equal ones in order";
    EXPECT_EQ(order, (std::vector<int>{1, 6, 0, 3, 4, 2, 5}));
    EXPECT_EQ(g.RowData(1), 2);
    EXPECT_EQ(g.Store().BackColor(1, 1), 0xFFu);
    EXPECT_EQ(g.Store().BackColor(3, 1), FlexCellStore::kNoColour);
    EXPECT_EQ(g.Row(), 1) << "the current cell stays where it was";

    g.Sort(2);
    EXPECT_EQ(column(1), (QStringList{"Abd", "abc", "", "1,234.50", "10", "9", "9"}));
    EXPECT_TRUE(g.Sort(0).empty());
    EXPECT_EQ(column(1).first(), QStringLiteral("Abd"));
}

// The cell (0, 0) stands in the corner over the row header and shows its caption there, as a
// grid's column 0 header does ("Line", "Owner").
TEST(FlexGridPaint, TheCornerShowsTheCaptionOfCellZeroZero)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    g.resize(300, 200);
    g.show();
    QApplication::processEvents();
    QAbstractButton* corner = g.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    ASSERT_GT(corner->width(), 0);
    const QImage blank = corner->grab().toImage();
    g.setTextMatrix(0, 0, QStringLiteral("Owner"));
    QApplication::processEvents();
    const QImage captioned = corner->grab().toImage();
    EXPECT_NE(blank, captioned);
    g.setTextMatrix(0, 0, QString());
    QApplication::processEvents();
    EXPECT_EQ(corner->grab().toImage(), blank);
}
