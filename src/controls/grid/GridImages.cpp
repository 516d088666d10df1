#include "controls/grid/GridImages.h"

#include "platform/IconRegistry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

const QString GridImages::CellList = QStringLiteral("ilvbGrid");
const QString GridImages::HeaderList = QStringLiteral("ilvbGridHdr");

namespace {

QIcon Draw(const std::function<void(QPainter&)>& paint)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QIcon(pm);
}

QIcon NodeBox(bool plus)
{
    return Draw([plus](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (plus)
            p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    });
}

QIcon Arrow(bool up)
{
    return Draw([up](QPainter& p) {
        QPainterPath path;
        if (up) {
            path.moveTo(4, 10.5);
            path.lineTo(12, 10.5);
            path.lineTo(8, 5.5);
        } else {
            path.moveTo(4, 5.5);
            path.lineTo(12, 5.5);
            path.lineTo(8, 10.5);
        }
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        p.drawPath(path);
    });
}

QIcon CheckMark()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
        p.setPen(QPen(QColor(20, 90, 170), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7, 10.5), QPointF(11, 5)}));
    });
}

void AddIfMissing(const QString& list, const QString& key, const std::function<QIcon()>& make)
{
    auto& reg = IconRegistry::Instance();
    if (reg.Position(list, key) == 0)
        reg.Add(list, key, make());
}

bool IndexIn(const QString& list, const QString& key, int* index)
{
    const int pos = IconRegistry::Instance().Position(list, key);
    if (pos <= 0)
        return false;
    *index = pos - 1;
    return true;
}

} // namespace

void GridImages::EnsureDefaults()
{
    AddIfMissing(CellList, QStringLiteral("CHECKED"), CheckMark);
    AddIfMissing(CellList, QStringLiteral("TREEEXP"), [] { return NodeBox(true); });
    AddIfMissing(CellList, QStringLiteral("TREECOL"), [] { return NodeBox(false); });
    AddIfMissing(HeaderList, QStringLiteral("ASC"), [] { return Arrow(true); });
    AddIfMissing(HeaderList, QStringLiteral("DES"), [] { return Arrow(false); });
}

bool GridImages::CellIndex(const QString& key, int* index) { return IndexIn(CellList, key, index); }
bool GridImages::HeaderIndex(const QString& key, int* index) { return IndexIn(HeaderList, key, index); }
QIcon GridImages::CellIcon(int index) { return IconRegistry::Instance().Icon(CellList, index + 1); }
QIcon GridImages::HeaderIcon(int index) { return IconRegistry::Instance().Icon(HeaderList, index + 1); }
