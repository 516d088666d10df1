#include "controls/grid/GridDelegate.h"

#include "controls/grid/GridModel.h"

#include <QApplication>
#include <QPainter>

GridDelegate::GridDelegate(const Lines* lines, QObject* parent) : QStyledItemDelegate(parent), m_lines(lines) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const int indent = index.data(GridModel::IndentRole).toInt();
    const QVariant check = index.data(GridModel::CheckColumnRole);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();

    // Background and selection over the whole cell, content shifted by the indent.
    QStyleOptionViewItem bg(opt);
    bg.text.clear();
    bg.icon = QIcon();
    bg.features &= ~QStyleOptionViewItem::HasDisplay;
    bg.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, opt.widget);

    if (check.isValid()) {
        QStyleOptionButton box;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, opt.widget);
        box.rect = QRect(opt.rect.left() + 4 + indent / 2, opt.rect.center().y() - size / 2 + 1, size, size);
        box.state = QStyle::State_Enabled | (check.toBool() ? QStyle::State_On : QStyle::State_Off);
        box.palette = opt.palette;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
    } else {
        QStyleOptionViewItem content(opt);
        content.rect.adjust(indent, 0, 0, 0);
        content.backgroundBrush = Qt::NoBrush;
        content.state &= ~QStyle::State_HasFocus;
        // Keep the selection colour for the text but do not paint the background twice.
        content.showDecorationSelected = false;
        QPalette p = content.palette;
        if (opt.state & QStyle::State_Selected)
            p.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        content.palette = p;
        content.state &= ~QStyle::State_Selected;
        if (opt.state & QStyle::State_Selected) {
            content.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        }
        style->drawControl(QStyle::CE_ItemViewItem, &content, painter, opt.widget);
    }

    if (m_lines && m_lines->on) {
        painter->save();
        painter->setPen(m_lines->color);
        const QRect r = opt.rect;
        if (!m_lines->noHorizontal)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (!m_lines->noVertical)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.rwidth() += index.data(GridModel::IndentRole).toInt() + 6;
    return s;
}
