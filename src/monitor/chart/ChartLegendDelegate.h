#pragma once

#include <QStyledItemDelegate>

// Paints the legend's cells: the check-mark picture centred in its cell, the colour cell in
// its colour, never a selection or focus mark (the legend shows neither).
class ChartLegendDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
