#include "data/querybuilder/WorkspaceGeometry.h"

#include <QtMath>

#include <cmath>

namespace WorkspaceGeometry {

QString ZoneText(double x, double y, int w, int h)
{
    const int col = int(x / (w / 10.0));
    const int row = int(y / (h / 10.0));
    return QStringLiteral("Zone:(%1,%2)").arg(col).arg(row);
}

MoveStep MoveBox(const QRect& box, int dx, int dy, int space)
{
    MoveStep s;
    const int newLeft = box.left() + dx;
    const int newTop = box.top() + dy;
    const int maxLeft = space - box.width();
    const int maxTop = space - box.height();
    if (newTop <= 0 || newLeft <= 0) {
        s.topLeft = box.topLeft();
        s.zoneFollows = true;
    } else if (newLeft < maxLeft && newTop < maxTop) {
        s.topLeft = QPoint(newLeft, newTop);
        s.zoneFollows = true;
    } else {
        s.topLeft = QPoint(qMin(newLeft, maxLeft), qMin(newTop, maxTop));
    }
    return s;
}

int Anchor(int boxTop, int listTop, int listHeight, int t, int h, bool master)
{
    double a;
    if (t < 0)
        a = listTop;
    else if (listHeight >= t)
        a = listTop + t + (master ? h / 2.0 - 20 : 2.0 * h / 3.0);
    else
        a = listTop + listHeight;
    return int(std::lround(boxTop + a));
}

LinkEnds NormalLink(const BoxEnd& first, const BoxEnd& second, int kind, int pictureHeight)
{
    LinkEnds e;
    const bool keep = second.box.left() >= first.box.left();
    const BoxEnd& l = keep ? first : second;
    const BoxEnd& r = keep ? second : first;
    e.swapped = !keep;
    e.pictureKind = keep ? kind : (kind == 1 ? 2 : kind == 2 ? 1 : kind);
    e.p1 = QPoint(l.box.left() + l.box.width() + 100, l.anchorY);
    e.p2 = QPoint(r.box.left() - 100, r.anchorY);
    e.stub1 = QPoint(e.p1.x() - 100, e.p1.y());
    e.stub2 = QPoint(e.p2.x() + 100, e.p2.y());
    e.picture = QPoint((e.p1.x() + e.p2.x()) / 2, (e.p1.y() + e.p2.y()) / 2 - pictureHeight - 50);
    return e;
}

LinkEnds MasterLink(const BoxEnd& a, const BoxEnd& b)
{
    LinkEnds e;
    const bool right = b.box.left() > a.box.left();
    e.p1 = QPoint(right ? a.box.left() + a.box.width() + 70 : a.box.left() - 70, a.anchorY);
    e.p2 = QPoint(right ? b.box.left() - 70 : b.box.left() + b.box.width() + 70, b.anchorY);
    e.stub1 = QPoint(right ? e.p1.x() - 70 : e.p1.x() + 70, e.p1.y());
    e.stub2 = QPoint(right ? e.p2.x() + 70 : e.p2.x() - 70, e.p2.y());
    e.circle = e.stub2;
    return e;
}

double SegmentDistance(const QPoint& p, const QPoint& a, const QPoint& b)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((p.x() - a.x()) * vx + (p.y() - a.y()) * vy) / len2 : 0;
    t = qBound(0.0, t, 1.0);
    return std::hypot(p.x() - (a.x() + t * vx), p.y() - (a.y() + t * vy));
}

int CanvasOffset(int value, int viewport, int canvas)
{
    int left = -value;
    if (viewport - canvas > left)
        left = viewport - canvas;
    return left;
}

int AutoScroll(int pos, int value, int viewport, int max, bool* wait)
{
    int next = value;
    bool near = false;
    if (pos > 0 && pos < value + 500) {
        next = pos - 500;
        near = true;
    } else if (pos >= value + viewport - 500) {
        next = pos - viewport + 500;
        near = true;
    }
    if (wait)
        *wait = near;
    if (next < 0 || next > max)
        return value;
    return next;
}

} // namespace WorkspaceGeometry
