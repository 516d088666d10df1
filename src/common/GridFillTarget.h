#pragma once

#include <QString>

// The members of the general grid that the grid fillers use. Data rows count from 1 under
// the header row 0; columns from 1.
class GridFillTarget {
public:
    // The button-face system colour, as the grid takes it.
    static constexpr qint64 kButtonFace = 0x8000000F;

    virtual ~GridFillTarget() = default;
    virtual void Clear(bool removeColumns) = 0;
    virtual void SetCols(int count) = 0;
    virtual int Rows() const = 0; // data rows, the header not counted
    virtual void SetRows(int count) = 0;
    virtual void SetTextMatrix(int row, int col, const QString& text) = 0;
    virtual void SetColumnSortType(int col, int sortType) = 0;
    virtual void SetColumnTag(int col, int tag) = 0;
    virtual void SetColWidth(int col, int width) = 0;
    virtual void AutosizeCols(int minWidth, int firstCol, int lastCol, int maxWidth) = 0;
    virtual void EnsureVisible(int row, int col) = 0;
    virtual void SetGridLines(bool on) = 0;
    virtual void SetRedraw(bool on) = 0;
    // -1 for a colour: the grid's default; an empty icon key: no icon.
    virtual void CellDetails(int row, int col, const QString& text, const QString& iconKey, qint64 backColor,
                             qint64 foreColor, int indent) = 0;
};
