#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "controls/flexgrid/FlexGridRoutines.h"

#include <gtest/gtest.h>

namespace {
void Fill(FlexGrid& g, int rows, int cols)
{
    g.setCols(cols);
    g.setRows(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.setTextMatrix(r, c, QStringLiteral("x"));
}

qint64 Back(FlexGrid& g, int r, int c)
{
    g.setRow(r);
    g.setCol(c);
    return g.CellBackColor();
}
} // namespace

// Up to 200 rows every row is measured; beyond that only every tenth, from the header.
TEST(FlexGridRoutines, AutosizeSamplesLargeGrids)
{
    FlexGrid g;
    QFont font = g.font();
    const QString wide(40, QLatin1Char('W'));
    const int wideWidth = FlexGridRoutines::TextWidth(font, wide) + FlexGridRoutines::TextWidth(font, "W");
    const int narrowWidth = FlexGridRoutines::TextWidth(font, "x") + FlexGridRoutines::TextWidth(font, "W");

    struct Case {
        int rows;
        int wideRow;
        bool measured;
    } cases[] = {{200, 5, true}, {201, 5, false}, {201, 200, true}, {201, 0, true}, {201, 199, false}};
    for (const Case& c : cases) {
        Fill(g, c.rows, 3);
        g.setTextMatrix(c.wideRow, 1, wide);
        FlexGridRoutines::AutoSizeGridColumns(&g, font, 1, 1, false);
        EXPECT_EQ(g.ColWidth(1), c.measured ? wideWidth : narrowWidth) << c.rows << " rows, wide text in " << c.wideRow;
    }
}

TEST(FlexGridRoutines, AutosizeColumnsCapAndCellFonts)
{
    FlexGrid g;
    Fill(g, 5, 3);
    g.setColWidth(0, 1230);
    const int col0 = g.ColWidth(0);
    QFont font = g.font();
    g.setTextMatrix(2, 2, QString(3000, QLatin1Char('W')));
    FlexGridRoutines::FitGridColumns(&g, font, 1, -1, false);
    EXPECT_EQ(g.ColWidth(0), col0) << "first column 1 leaves column 0 alone";
    EXPECT_NEAR(g.ColWidth(2), 10000, 15) << "10,000 twips, as near as pixels give it";
    FlexGridRoutines::AutoSizeGridColumns(&g, font, -1, -1, false);
    EXPECT_NE(g.ColWidth(0), col0);

    // A bold cell measured in its own font is wider; the measuring font comes back as it was.
    g.setTextMatrix(3, 1, QStringLiteral("Wide heading text"));
    g.setRow(3);
    g.setCol(1);
    g.setCellFontBold(true);
    FlexGridRoutines::AutoSizeGridColumns(&g, font, 1, 1, false);
    const int plain = g.ColWidth(1);
    FlexGridRoutines::AutoSizeGridColumns(&g, font, 1, 1, true);
    EXPECT_GT(g.ColWidth(1), plain);
    EXPECT_FALSE(font.bold());
}

TEST(FlexGridRoutines, RowHighlightsLeaveDisabledCells)
{
    FlexGrid g;
    Fill(g, 4, 4);
    g.setRow(2);
    g.setCol(3);
    g.setCellBackColor(FlexGridRoutines::kButtonFace);
    FlexGridRoutines::HighlightGridRow(&g, 2);
    EXPECT_EQ(Back(g, 2, 1), FlexGridRoutines::kHighlight);
    EXPECT_EQ(Back(g, 2, 3), FlexGridRoutines::kButtonFace);
    EXPECT_NE(Back(g, 2, 0), FlexGridRoutines::kHighlight) << "the fixed column stays";
    FlexGridRoutines::ClearGridRowHighlight(&g, 2);
    EXPECT_EQ(Back(g, 2, 1), g.BackColor());
    EXPECT_EQ(Back(g, 2, 3), FlexGridRoutines::kButtonFace);

    // The current row is highlighted, every other row painted in the given colour.
    g.setRow(3);
    g.setCol(1);
    FlexGridRoutines::HighlightCurrentRow(&g, 0xFFFFFF, 0x800000);
    EXPECT_EQ(Back(g, 1, 2), 0xFFFFFF);
    EXPECT_EQ(g.CellForeColor(), 0x800000);
    EXPECT_EQ(Back(g, 3, 2), FlexGridRoutines::kHighlight);
    EXPECT_EQ(g.CellForeColor(), 0x800000) << "the highlight keeps the text colour";
    EXPECT_EQ(g.Row(), 3);
    EXPECT_TRUE(g.Redraw());

    FlexGrid one;
    Fill(one, 1, 3);
    FlexGridRoutines::HighlightCurrentRow(&one, 0xFFFFFF, 0);
    EXPECT_EQ(Back(one, 0, 1), -1) << "a grid of one row is left alone";
}

// Each row is judged by one cell: the current column's until a row has been repainted, the
// last column's after that.
TEST(FlexGridRoutines, HighlightCurrentRowJudgesRowsByOneCell)
{
    constexpr qint64 kWhite = 0xFFFFFF;
    struct Case {
        const char* what;
        bool row1Painted;    // row 1 already in the normal colour
        bool row2Repainted;  // row 2: column 1 differs, the last column already normal
    } cases[] = {
        {"after a repaint the last column decides", false, false},
        {"before any repaint the current column decides", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        Fill(g, 4, 4);
        if (c.row1Painted)
            for (int col = 1; col < 4; ++col)
                g.Model()->SetCellBackColor(1, col, quint32(kWhite));
        g.Model()->SetCellBackColor(2, 3, quint32(kWhite));
        g.setRow(3);
        g.setCol(1);
        FlexGridRoutines::HighlightCurrentRow(&g, kWhite, 0);
        EXPECT_EQ(g.Row(), 3);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(Back(g, 1, 2), kWhite);
        EXPECT_EQ(Back(g, 2, 1), c.row2Repainted ? kWhite : -1);
        EXPECT_EQ(Back(g, 3, 1), FlexGridRoutines::kHighlight);
    }
}

TEST(FlexGridRoutines, HeaderRow)
{
    FlexGrid g;
    Fill(g, 1, 3);
    g.setFixedRows(0);
    g.setFixedCols(0);
    FlexGridRoutines::SetFlexGridHeader(&g, true);
    EXPECT_EQ(g.FixedRows(), 0) << "one row stays as it was";
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(Back(g, 0, 2), g.BackColorFixed());
    EXPECT_EQ(g.CellForeColor(), g.ForeColorFixed());
    g.setRows(3);
    FlexGridRoutines::SetFlexGridHeader(&g, false);
    EXPECT_EQ(g.FixedRows(), 1);
}
