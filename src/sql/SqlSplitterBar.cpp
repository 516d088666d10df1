#include "sql/SqlSplitterBar.h"

#include <QMouseEvent>
#include <QPainter>

SqlSplitterBar::SqlSplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SqlSplitterBar::mousePressEvent(QMouseEvent* e)
{
    m_dragging = true;
    raise();
    update();
    emit Pressed();
    e->accept();
}

void SqlSplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        emit Moved(int(e->position().x()));
}

void SqlSplitterBar::mouseReleaseEvent(QMouseEvent*)
{
    const bool was = m_dragging;
    m_dragging = false;
    update();
    emit Released(was);
}

void SqlSplitterBar::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

void SqlSplitterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_dragging ? QColor(Qt::black) : palette().color(QPalette::Button));
    // Grip marks at both ends.
    const QColor mark = palette().color(QPalette::Mid);
    const int w = width();
    if (w >= 3 && height() > 20) {
        p.fillRect(QRect(w / 2 - 1, 4, 2, 10), mark);
        p.fillRect(QRect(w / 2 - 1, height() - 14, 2, 10), mark);
    }
}
