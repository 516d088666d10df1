#pragma once

#include "controls/flexgrid/FlexItemDelegate.h"
#include "monitor/bars/BarGradient.h"
#include "monitor/bars/BarPicture.h"

#include <QRect>

#include <functional>

// Paints a bar list's cells: the cell as the flex grid draws it, then the bar the list gives
// for it, inside the cell so that it scrolls with its row. A tool tip over a bar shows the
// list's text for it.
class BarCellDelegate : public FlexItemDelegate {
public:
    // row and col are grid coordinates (the fixed row and column count).
    using BarOf = std::function<bool(int row, int col, BarPicture& bar)>;
    using TipOf = std::function<QString(int row, int col)>;

    BarCellDelegate(const FlexGridModel* model, QObject* parent);

    void SetBars(BarOf bars, TipOf tips);
    // The pixels of the bar's picture in a cell of this rectangle.
    static QRect PictureRect(const BarPicture& bar, const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    BarOf m_bars;
    TipOf m_tips;
    mutable BarGradient m_gradient;
    mutable BarPicture m_scratch;
};
