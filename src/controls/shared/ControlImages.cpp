#include "controls/shared/ControlImages.h"

#include "platform/IconRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace {
QPixmap Blank(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

QIcon Drawn(const QString& key)
{
    QPixmap p = Blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    if (key == QLatin1String("MENU")) {
        QPolygonF tri({QPointF(3.5, 6), QPointF(12.5, 6), QPointF(8, 11)});
        g.setPen(Qt::NoPen);
        g.setBrush(ink);
        g.drawPolygon(tri);
    } else if (key == QLatin1String("STAR")) {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = (i % 2) ? 3.0 : 7.0;
            const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        g.setPen(QPen(QColor(150, 110, 0), 1));
        g.setBrush(QColor(255, 200, 40));
        g.drawPath(star);
    } else {
        g.setPen(Qt::NoPen);
        g.setBrush(ink);
        for (int i = 0; i < 3; ++i)
            g.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.3, 1.3);
    }
    return QIcon(p);
}
} // namespace

QIcon ControlImages::ButtonImage(const QString& list, const QString& key)
{
    QIcon icon = IconRegistry::Instance().Icon(list, key);
    return icon.isNull() ? Drawn(key) : icon;
}

QPixmap ControlImages::CheckBox(bool checked)
{
    QPixmap p = Blank(15);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (checked) {
        g.setPen(QPen(QColor(20, 20, 20), 2));
        g.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(6.5, 10.5), QPointF(11, 4.5)}));
    }
    return p;
}
