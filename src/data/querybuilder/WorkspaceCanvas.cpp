#include "data/querybuilder/WorkspaceCanvas.h"

#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/WorkspaceGeometry.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

using WorkspaceGeometry::Px;
using WorkspaceGeometry::Tw;

namespace {
QPoint P(const QPoint& twips)
{
    return QPoint(Px(twips.x()), Px(twips.y()));
}
} // namespace

WorkspaceCanvas::WorkspaceCanvas(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(Px(WorkspaceGeometry::kSpaceSize), Px(WorkspaceGeometry::kSpaceSize));
}

void WorkspaceCanvas::SetLines(const QList<Line>& lines)
{
    m_lines = lines;
    update();
}

void WorkspaceCanvas::SetShadow(const QRect& r)
{
    m_shadow = r;
    update();
}

bool WorkspaceCanvas::OnLine(const QPoint& p) const
{
    // a pixel and a half either side of the one-pixel line
    constexpr double reach = 1.5 * WorkspaceGeometry::kTwipsPerPixel;
    for (const Line& l : m_lines) {
        if (WorkspaceGeometry::SegmentDistance(p, l.stub1, l.p1) <= reach ||
            WorkspaceGeometry::SegmentDistance(p, l.p1, l.p2) <= reach ||
            WorkspaceGeometry::SegmentDistance(p, l.p2, l.stub2) <= reach)
            return true;
    }
    return false;
}

QPixmap WorkspaceCanvas::JoinPicture(int kind)
{
    const int s = Px(195);
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 0x80));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, s - 1, s - 1);
    // the kept side is filled: left for the first box's rows, right for the second's
    p.setBrush(QColor(0, 0, 0xC0));
    const int half = s / 2;
    if (kind == 1 || kind == 3)
        p.drawRect(2, 2, half - 3, s - 5);
    if (kind == 2 || kind == 3)
        p.drawRect(half + 1, 2, s - half - 4, s - 5);
    if (kind == 0) {
        p.drawLine(3, s / 2 - 2, s - 4, s / 2 - 2);
        p.drawLine(3, s / 2 + 2, s - 4, s / 2 + 2);
    }
    return pm;
}

void WorkspaceCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (!m_shadow.isEmpty())
        p.fillRect(QRect(P(m_shadow.topLeft()), P(m_shadow.bottomRight())), QColor(200, 200, 200));
    // the ruler grid: the ten by ten zones that the zone text names
    QPen dotted(QColor(150, 150, 150), 1, Qt::DotLine);
    p.setPen(dotted);
    for (int i = 1; i <= 10; ++i) {
        const int x = w * i / 10;
        p.drawText(x + Px(50), Px(50) + p.fontMetrics().ascent(), QString::number(i));
        p.drawLine(x, 0, x, h);
    }
    for (int i = 1; i <= 10; ++i) {
        const int y = h * i / 10;
        p.drawText(Px(50), y + Px(50) + p.fontMetrics().ascent(), QString::number(i));
        p.drawLine(0, y, w, y);
    }
    p.setPen(QPen(Qt::black, 1));
    for (const Line& l : m_lines) {
        if (!l.master)
            p.drawPixmap(P(l.picture), JoinPicture(l.pictureKind));
        p.drawLine(P(l.stub1), P(l.p1));
        p.drawLine(P(l.p1), P(l.p2));
        p.drawLine(P(l.p2), P(l.stub2));
        if (l.master) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(P(l.circle), Px(70), Px(70));
        }
    }
}

void WorkspaceCanvas::mousePressEvent(QMouseEvent* e)
{
    m_pressed = true;
    const QPoint t(Tw(int(e->position().x())), Tw(int(e->position().y())));
    emit Pressed(t.x(), t.y(), e->button());
}

void WorkspaceCanvas::mouseReleaseEvent(QMouseEvent*)
{
    if (m_pressed)
        emit Clicked();
    m_pressed = false;
}

void WorkspaceCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint t(Tw(int(e->position().x())), Tw(int(e->position().y())));
    setCursor(OnLine(t) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    emit Moved(t.x(), t.y());
}

void WorkspaceCanvas::dragEnterEvent(QDragEnterEvent* e)
{
    BuilderDragList::Take(e, m_dropEnabled);
}

void WorkspaceCanvas::dragMoveEvent(QDragMoveEvent* e)
{
    if (BuilderDragList::Take(e, m_dropEnabled))
        emit DragOver(Tw(int(e->position().x())), Tw(int(e->position().y())));
}

void WorkspaceCanvas::dragLeaveEvent(QDragLeaveEvent*)
{
    emit DragLeft();
}

void WorkspaceCanvas::dropEvent(QDropEvent* e)
{
    if (BuilderDragList::Take(e, m_dropEnabled))
        emit Dropped(Tw(int(e->position().x())), Tw(int(e->position().y())));
}
