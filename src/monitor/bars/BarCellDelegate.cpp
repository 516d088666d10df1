#include "monitor/bars/BarCellDelegate.h"

#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
int PixelsX(double twips) { return int(std::lround(twips / Twips::PerPixelX())); }
int PixelsY(double twips) { return int(std::lround(twips / Twips::PerPixelY())); }
} // namespace

BarCellDelegate::BarCellDelegate(const FlexGridModel* model, QObject* parent) : FlexItemDelegate(model, parent) {}

void BarCellDelegate::SetBars(BarOf bars, TipOf tips)
{
    m_bars = std::move(bars);
    m_tips = std::move(tips);
}

QRect BarCellDelegate::PictureRect(const BarPicture& bar, const QRect& cell)
{
    const int left = cell.left() + PixelsX(bar.left);
    const int top = cell.top() + PixelsY(bar.top);
    return QRect(QPoint(left, top), QPoint(cell.left() + PixelsX(bar.left + bar.width) - 1,
                                           top + PixelsY(bar.height) - 1));
}

void BarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    FlexItemDelegate::paint(painter, option, index);
    if (!m_bars || !index.isValid())
        return;
    BarPicture& bar = m_scratch;
    bar.boxes.clear();
    if (!m_bars(index.row() + 1, index.column() + 1, bar))
        return;
    const QRect picture = PictureRect(bar, option.rect);
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    const int x0 = option.rect.left() + PixelsX(bar.left);
    for (const BarPicture::Box& box : bar.boxes) {
        // Edges from the picture's left in twips, so that boxes laid end to end meet.
        const int from = std::max(picture.left(), x0 + PixelsX(box.left));
        const int to = std::min(picture.right() + 1, x0 + PixelsX(box.left + box.width));
        if (to <= from)
            continue;
        const std::vector<QRgb>& rows = m_gradient.Rows(box.colour, picture.height());
        // Runs of rows of one colour in one fill.
        for (int y = 0; y < picture.height();) {
            int end = y + 1;
            while (end < picture.height() && rows[std::size_t(end)] == rows[std::size_t(y)])
                ++end;
            painter->fillRect(QRect(from, picture.top() + y, to - from, end - y), QColor::fromRgb(rows[std::size_t(y)]));
            y = end;
        }
    }
}

bool BarCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !m_bars || !m_tips || !index.isValid())
        return FlexItemDelegate::helpEvent(event, view, option, index);
    BarPicture bar;
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (m_bars(row, col, bar)) {
        QRect over = PictureRect(bar, option.rect);
        // A tip is for the drawn bar, not the empty rest of its cell.
        double drawn = 0;
        for (const BarPicture::Box& box : bar.boxes)
            drawn = std::max(drawn, box.left + box.width);
        over.setRight(std::min(over.right(), option.rect.left() + PixelsX(bar.left + drawn) - 1));
        if (over.contains(event->pos())) {
            const QString tip = m_tips(row, col);
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view->viewport(), over);
                return true;
            }
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}
