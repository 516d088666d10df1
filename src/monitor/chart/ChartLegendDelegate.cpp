#include "monitor/chart/ChartLegendDelegate.h"

#include <QPainter>
#include <QPixmap>

void ChartLegendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    const QVariant picture = index.data(Qt::DecorationRole);
    if (index.column() != 0 || !picture.canConvert<QPixmap>()) {
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }
    const QPixmap pm = picture.value<QPixmap>();
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.base());
    painter->drawPixmap(r.x() + (r.width() - pm.width()) / 2, r.y() + (r.height() - pm.height()) / 2, pm);
}
