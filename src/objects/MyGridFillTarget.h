#pragma once

#include "common/GridFillTarget.h"

class ucMyGrid;

// The general grid as the common grid fillers see it: a detail panel's list grid.
class MyGridFillTarget : public GridFillTarget {
public:
    explicit MyGridFillTarget(ucMyGrid* grid) : m_grid(grid) {}

    void Clear(bool removeColumns) override;
    void SetCols(int count) override;
    int Rows() const override;
    void SetRows(int count) override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    void SetColumnSortType(int col, int sortType) override;
    void SetColumnTag(int col, int tag) override;
    void SetColWidth(int col, int width) override;
    void AutosizeCols(int minWidth, int firstCol, int lastCol, int maxWidth) override;
    void EnsureVisible(int row, int col) override;
    void SetGridLines(bool on) override;
    void SetRedraw(bool on) override;
    void CellDetails(int row, int col, const QString& text, const QString& iconKey, qint64 backColor, qint64 foreColor,
                     int indent) override;

private:
    ucMyGrid* m_grid;
};
