#pragma once

#include <QStyledItemDelegate>

// Draws the grid's cells: indent, check boxes for check columns and the grid lines, which
// the grid can switch off one direction at a time.
class GridDelegate : public QStyledItemDelegate {
public:
    struct Lines {
        bool on = true;
        bool noHorizontal = false;
        bool noVertical = false;
        QColor color;
    };

    explicit GridDelegate(const Lines* lines, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const Lines* m_lines;
};
