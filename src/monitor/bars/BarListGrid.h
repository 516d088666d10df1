#pragma once

#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/BarCellDelegate.h"
#include "monitor/bars/BarGridHeader.h"

// The flex grid of the monitor's bar lists: bars painted inside their cells, pictures in the
// fixed row and column, and Ctrl with C alone copying the selected cells (tab between columns,
// carriage return between rows).
class BarListGrid : public FlexGrid {
    Q_OBJECT
public:
    explicit BarListGrid(QWidget* parent = nullptr);

    void SetBars(BarCellDelegate::BarOf bars, BarCellDelegate::TipOf tips);
    // Pictures of the fixed column's cells, by grid row, and of the fixed row's, by column.
    void SetRowPictures(BarGridHeader::PictureOf pictures);
    void SetHeaderPictures(BarGridHeader::PictureOf pictures);
    // Paints cells and fixed cells again, after the list changed what they show.
    void Repaint();

    // Where a cell's bar picture lies in the viewport, in pixels; empty when it has none or
    // its row is not shown.
    QRect BarRect(int row, int col) const;

protected:
    // The corner, cell (0, 0), is painted as the fixed row's cells are.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_corner = nullptr;
    BarCellDelegate* m_bars;
    BarGridHeader* m_rowHeader;
    BarGridHeader* m_columnHeader;
    BarCellDelegate::BarOf m_barOf;
};
