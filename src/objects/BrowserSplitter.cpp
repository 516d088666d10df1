#include "objects/BrowserSplitter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
class Handle : public QSplitterHandle {
public:
    Handle(Qt::Orientation o, BrowserSplitter* parent) : QSplitterHandle(o, parent), m_owner(parent) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            emit m_owner->DoubleClicked();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_down = true;
        update();
        QSplitterHandle::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        m_down = false;
        update();
        QSplitterHandle::mouseReleaseEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        // Black while dragged, the button face otherwise.
        QPainter p(this);
        p.fillRect(rect(), m_down ? QColor(Qt::black) : palette().color(QPalette::Button));
        if (!m_down) {
            p.setPen(palette().color(QPalette::Mid));
            const QPoint c = rect().center();
            for (int i = -1; i <= 1; ++i) {
                if (orientation() == Qt::Horizontal)
                    p.drawPoint(c.x(), c.y() + 3 * i);
                else
                    p.drawPoint(c.x() + 3 * i, c.y());
            }
        }
    }

private:
    BrowserSplitter* m_owner;
    bool m_down = false;
};
} // namespace

BrowserSplitter::BrowserSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(5);
    setOpaqueResize(false); // only the bar moves while dragged; the lists follow at the release
}

QSplitterHandle* BrowserSplitter::createHandle()
{
    return new Handle(orientation(), this);
}

void BrowserSplitter::MoveBar(int pos)
{
    moveSplitter(pos, 1);
}

int BrowserSplitter::BarPos() const
{
    return count() > 1 ? (orientation() == Qt::Horizontal ? handle(1)->x() : handle(1)->y()) : 0;
}
