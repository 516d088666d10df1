#include "monitor/bars/BarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {
QPixmap Clear(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

QPixmap Flag(const QColor& cloth)
{
    QPixmap pic = Clear(12, 12);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(2, 1, 1, 11), QColor(64, 64, 64));
    const QPolygon shape({QPoint(3, 1), QPoint(11, 1), QPoint(8, 4), QPoint(11, 7), QPoint(3, 7)});
    p.setPen(cloth.darker(160));
    p.setBrush(cloth);
    p.drawPolygon(shape);
    return pic;
}
} // namespace

QPixmap BarPictures::Status(int code)
{
    if (code == 1)
        return Flag(QColor(255, 215, 0));
    if (code == 2)
        return Flag(QColor(220, 20, 20));
    QPixmap pic = Clear(12, 12);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(128, 128, 128), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2, 6.5);
    tick.lineTo(5, 9.5);
    tick.lineTo(10, 2.5);
    p.drawPath(tick);
    return pic;
}

QPixmap BarPictures::Arrow(bool up, const QColor& colour)
{
    QPixmap pic = Clear(9, 9);
    QPainter p(&pic);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (up)
        p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(9, 7), QPoint(0, 7)}));
    else
        p.drawPolygon(QPolygon({QPoint(0, 2), QPoint(9, 2), QPoint(4, 8)}));
    return pic;
}

QPixmap BarPictures::DrillDown()
{
    QPixmap pic = Clear(16, 12);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Three shortening lines (levels of detail) and the drop-down triangle.
    p.setPen(QPen(QColor(0, 0, 128), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(1, 2, 9, 2);
    p.drawLine(3, 6, 9, 6);
    p.drawLine(5, 10, 9, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(32, 32, 32));
    p.drawPolygon(QPolygon({QPoint(11, 5), QPoint(16, 5), QPoint(13, 8)}));
    return pic;
}
