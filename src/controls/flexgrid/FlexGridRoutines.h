#pragma once

#include <QFont>

class FlexGrid;

// Colouring and sizing of a flex grid's rows and columns for the windows that use one
// directly. Rows and columns count from 0; these grids have one fixed row and one fixed
// column, and the colouring works on rows from 1 and columns 1 to Cols() - 1.
class FlexGridRoutines {
public:
    static constexpr qint64 kHighlight = 0xC0FFC0;  // light green
    static constexpr qint64 kButtonFace = 0x8000000F; // a cell the window has disabled

    // Gives every row whose back colour differs (judged by one cell) the given colours and
    // highlights the current one.
    static void HighlightCurrentRow(FlexGrid* grid, qint64 backColor, qint64 foreColor);
    static void HighlightCurrentGridRow(FlexGrid* grid, qint64 backColor, qint64 foreColor)
    {
        HighlightCurrentRow(grid, backColor, foreColor);
    }
    // One row highlighted, or painted back in the grid's back colour; disabled cells stay.
    static void HighlightGridRow(FlexGrid* grid, int row);
    static void ClearGridRowHighlight(FlexGrid* grid, int row);

    // Fits the columns from first to last (-1: column 0 and the last column) to their widest
    // text measured in the font, plus one "W", at most 10,000 twips. Grids of more than 200
    // rows are sampled every tenth row, the header included. With cell fonts each sampled
    // cell is measured in its own font; the font is given back unchanged.
    static void AutoSizeGridColumns(FlexGrid* grid, QFont& measure, int firstCol, int lastCol, bool useCellFonts);
    static void FitGridColumns(FlexGrid* grid, QFont& measure, int firstCol, int lastCol, bool useCellFonts)
    {
        AutoSizeGridColumns(grid, measure, firstCol, lastCol, useCellFonts);
    }
    // Row 0 in the header colours, made fixed (and column 0 with fixedFirstCol) when the
    // grid has more than it.
    static void SetFlexGridHeader(FlexGrid* grid, bool fixedFirstCol);

    // Text width in twips, as the measuring font draws it.
    static int TextWidth(const QFont& font, const QString& text);

private:
    static void PaintRow(FlexGrid* grid, int row, qint64 colour);
};
