#include "schema/tools/ToolSplitter.h"

#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

class ToolSplitterHandle : public QSplitterHandle {
public:
    ToolSplitterHandle(Qt::Orientation o, ToolSplitter* parent) : QSplitterHandle(o, parent), m_owner(parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        m_owner->m_dragging = true;
        m_grab = Along(e->position().toPoint());
        raise();
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_owner->m_dragging)
            return;
        const QPoint inSplitter = mapTo(m_owner, e->position().toPoint());
        const int along = orientation() == Qt::Horizontal ? inSplitter.x() : inSplitter.y();
        m_owner->MoveBar(along - m_grab);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // A release without a press on the bar moves nothing.
        m_owner->m_dragging = false;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        // Black while dragged, the button face otherwise, with a grip near the start.
        QPainter p(this);
        p.fillRect(rect(), m_owner->m_dragging ? QColor(Qt::black) : palette().color(QPalette::Button));
        if (m_owner->m_dragging)
            return;
        const int t = orientation() == Qt::Horizontal ? width() : height();
        const QRect grip = orientation() == Qt::Horizontal ? QRect(0, Twips::ToPixelsY(100), t, 3 * t)
                                                           : QRect(t, 0, 3 * t, t);
        p.fillRect(grip.adjusted(1, 1, -1, -1), palette().color(QPalette::Mid));
    }

private:
    int Along(const QPoint& p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }
    ToolSplitter* m_owner;
    int m_grab = 0;
};

ToolSplitter::ToolSplitter(Qt::Orientation orientation, int thicknessTwips, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(qMax(3, orientation == Qt::Horizontal ? Twips::ToPixelsX(thicknessTwips)
                                                         : Twips::ToPixelsY(thicknessTwips)));
    setChildrenCollapsible(false);
}

void ToolSplitter::SetLimits(double lowerShare, double upperShare)
{
    m_lower = lowerShare;
    m_upper = upperShare;
}

void ToolSplitter::SetLowerBound(std::function<int()> pixels) { m_lowerBound = std::move(pixels); }

int ToolSplitter::Length() const { return orientation() == Qt::Horizontal ? width() : height(); }

int ToolSplitter::LowerLimit() const
{
    if (m_lowerBound)
        return m_lowerBound();
    return int(std::lround(m_lower * Length()));
}

int ToolSplitter::UpperLimit() const { return int(std::lround(m_upper * Length())); }

int ToolSplitter::Bounded(int candidate, int lower, int upper)
{
    if (candidate < lower)
        return lower;
    if (candidate > upper)
        return upper;
    return candidate;
}

void ToolSplitter::MoveBar(int pos)
{
    if (count() < 2)
        return;
    moveSplitter(Bounded(pos, LowerLimit(), UpperLimit()), 1);
}

int ToolSplitter::BarPos() const
{
    if (count() < 2)
        return 0;
    return orientation() == Qt::Horizontal ? handle(1)->x() : handle(1)->y();
}

QSplitterHandle* ToolSplitter::createHandle() { return new ToolSplitterHandle(orientation(), this); }

void ToolSplitter::resizeEvent(QResizeEvent* e)
{
    QSplitter::resizeEvent(e);
    // A smaller window must not leave the bar outside its limits.
    const int pos = BarPos();
    if (count() > 1 && Length() > 0 && Bounded(pos, LowerLimit(), UpperLimit()) != pos)
        MoveBar(pos);
}
