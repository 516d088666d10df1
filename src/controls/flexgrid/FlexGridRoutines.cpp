#include "controls/flexgrid/FlexGridRoutines.h"

#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "platform/Twips.h"

#include <QFontMetrics>

#include <cmath>

namespace {
// Cell colours are set on the model, so colouring moves no current cell and raises no cell events.
quint32 Stored(qint64 colour) { return colour < 0 ? FlexCellStore::kNoColour : quint32(colour); }

qint64 BackOf(const FlexGrid* grid, int r, int c)
{
    const quint32 v = grid->Store().BackColor(r, c);
    return v == FlexCellStore::kNoColour ? -1 : qint64(v);
}
} // namespace

int FlexGridRoutines::TextWidth(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return Twips::FromPixelsX(widest);
}

void FlexGridRoutines::HighlightCurrentRow(FlexGrid* grid, qint64 backColor, qint64 foreColor)
{
    if (!grid || grid->Rows() < 2)
        return;
    grid->setRedraw(false);
    const int current = grid->Row();
    // Each row is judged by one cell: in the current column until a row has been repainted,
    // in the last column after that, where the repainting walk leaves the current cell.
    int probe = grid->Col();
    for (int r = 1; r < grid->Rows(); ++r) {
        if (BackOf(grid, r, probe) == backColor)
            continue;
        for (int c = 1; c < grid->Cols(); ++c) {
            grid->Model()->SetCellBackColor(r, c, Stored(backColor));
            grid->Model()->SetCellForeColor(r, c, Stored(foreColor));
        }
        probe = grid->Cols() - 1;
    }
    if (current >= 1)
        for (int c = 1; c < grid->Cols(); ++c)
            grid->Model()->SetCellBackColor(current, c, Stored(kHighlight));
    grid->setRedraw(true);
}

void FlexGridRoutines::PaintRow(FlexGrid* grid, int row, qint64 colour)
{
    if (!grid || row < 0 || row >= grid->Rows())
        return;
    grid->setRedraw(false);
    for (int c = 1; c < grid->Cols(); ++c)
        if (BackOf(grid, row, c) != kButtonFace)
            grid->Model()->SetCellBackColor(row, c, Stored(colour));
    grid->setRedraw(true);
}

void FlexGridRoutines::HighlightGridRow(FlexGrid* grid, int row) { PaintRow(grid, row, kHighlight); }

void FlexGridRoutines::ClearGridRowHighlight(FlexGrid* grid, int row)
{
    if (grid)
        PaintRow(grid, row, grid->BackColor());
}

void FlexGridRoutines::AutoSizeGridColumns(FlexGrid* grid, QFont& measure, int firstCol, int lastCol,
                                           bool useCellFonts)
{
    if (!grid)
        return;
    const QFont saved = measure;
    grid->setRedraw(false);
    const int step = grid->Rows() <= 200 ? 1 : 10;
    const int first = firstCol == -1 ? 0 : firstCol;
    const int last = lastCol == -1 ? grid->Cols() - 1 : lastCol;
    for (int c = first; c <= last; ++c) {
        int widest = 0;
        for (int r = 0; r < grid->Rows(); r += step) {
            if (useCellFonts) {
                QFont cell = grid->font();
                cell.setBold(grid->Store().Bold(r, c));
                measure = cell;
            }
            widest = qMax(widest, TextWidth(measure, grid->TextMatrix(r, c)));
        }
        const int width = widest + TextWidth(measure, QStringLiteral("W"));
        grid->setColWidth(c, width >= 10000 ? 10000 : width);
    }
    grid->setRedraw(true);
    if (useCellFonts)
        measure = saved;
}

void FlexGridRoutines::SetFlexGridHeader(FlexGrid* grid, bool fixedFirstCol)
{
    if (!grid)
        return;
    grid->setRedraw(false);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->Model()->SetCellBackColor(0, c, Stored(grid->BackColorFixed()));
        grid->Model()->SetCellForeColor(0, c, Stored(grid->ForeColorFixed()));
    }
    if (grid->Cols() > 1 && fixedFirstCol)
        grid->setFixedCols(1);
    if (grid->Rows() > 1)
        grid->setFixedRows(1);
    grid->setRedraw(true);
}
