#include "controls/treegrid/TreeGridImages.h"

#include "platform/IconRegistry.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap Canvas() { QPixmap p(16, 16); p.fill(Qt::transparent); return p; }

QIcon Check()
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(2.5, 2.5, 11, 11));
    g.setPen(QPen(QColor(20, 110, 40), 2));
    QPainterPath tick;
    tick.moveTo(4.5, 8); tick.lineTo(7, 10.5); tick.lineTo(11.5, 5);
    g.setBrush(Qt::NoBrush);
    g.drawPath(tick);
    return QIcon(p);
}

QIcon Node(bool expanded)
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setPen(QColor(120, 120, 120));
    g.setBrush(Qt::white);
    g.drawRect(3, 3, 9, 9);
    g.setPen(Qt::black);
    g.drawLine(5, 7, 10, 7);
    if (!expanded)
        g.drawLine(7, 5, 7, 10);
    return QIcon(p);
}

QIcon Arrow(bool up, const QColor& c)
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    QPolygonF t;
    if (up) t << QPointF(8, 4) << QPointF(13, 11) << QPointF(3, 11);
    else t << QPointF(3, 5) << QPointF(13, 5) << QPointF(8, 12);
    g.drawPolygon(t);
    return QIcon(p);
}

QIcon HotArrow(bool on)
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(on ? QColor(0, 90, 200) : QColor(150, 150, 150));
    g.setBrush(on ? QColor(210, 230, 255) : QColor(240, 240, 240));
    g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPolygonF t;
    t << QPointF(6, 4.5) << QPointF(11, 8) << QPointF(6, 11.5);
    g.setBrush(on ? QColor(0, 90, 200) : QColor(120, 120, 120));
    g.setPen(Qt::NoPen);
    g.drawPolygon(t);
    return QIcon(p);
}

QIcon Dots()
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setPen(QColor(110, 110, 110));
    g.setBrush(QColor(235, 235, 235));
    g.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    g.setBrush(Qt::black);
    for (int x : {4, 8, 12})
        g.drawRect(x - 1, 9, 1, 1);
    return QIcon(p);
}

QIcon Pen()
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(QColor(250, 200, 60));
    QPolygonF b;
    b << QPointF(3, 13) << QPointF(4, 10) << QPointF(11, 3) << QPointF(13, 5) << QPointF(6, 12);
    g.drawPolygon(b);
    return QIcon(p);
}

QIcon Folder(bool open)
{
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setPen(QColor(160, 120, 30));
    g.setBrush(QColor(250, 210, 100));
    g.drawRect(1, 4, 13, 9);
    g.drawRect(1, 3, 5, 1);
    if (open) {
        g.setBrush(QColor(255, 230, 150));
        QPolygonF f;
        f << QPointF(3, 7) << QPointF(15, 7) << QPointF(13, 13) << QPointF(1, 13);
        g.drawPolygon(f);
    }
    return QIcon(p);
}
} // namespace

void TreeGridImages::Ensure()
{
    IconRegistry& reg = IconRegistry::Instance();
    if (reg.Count(CellList) == 0) {
        reg.Add(CellList, QStringLiteral("CHECKED"), Check());
        reg.Add(CellList, QStringLiteral("TREEEXP"), Node(false));
        reg.Add(CellList, QStringLiteral("TREECOL"), Node(true));
        reg.Add(CellList, QStringLiteral("IEARROW1"), HotArrow(false));
        reg.Add(CellList, QStringLiteral("IEARROW2"), HotArrow(true));
        reg.Add(CellList, QStringLiteral("BROWSE"), Dots());
        reg.Add(CellList, QStringLiteral("PEN"), Pen());
        reg.Add(CellList, QStringLiteral("FOPEN"), Folder(true));
        reg.Add(CellList, QStringLiteral("FCLOSE"), Folder(false));
    }
    if (reg.Count(HeaderList) == 0) {
        reg.Add(HeaderList, QStringLiteral("ASC"), Arrow(true, QColor(70, 70, 70)));
        reg.Add(HeaderList, QStringLiteral("DES"), Arrow(false, QColor(70, 70, 70)));
    }
}

int TreeGridImages::CellIndex(const QString& key)
{
    return IconRegistry::Instance().Position(CellList, key) - 1;
}

int TreeGridImages::HeaderIndex(const QString& key)
{
    return IconRegistry::Instance().Position(HeaderList, key) - 1;
}
