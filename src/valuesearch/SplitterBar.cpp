#include "valuesearch/SplitterBar.h"

#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplitterBar::SetDark(bool dark)
{
    m_dark = dark;
    update();
}

void SplitterBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_drag = true;
    emit MouseDown(float(Twips::FromPixelsY(int(e->position().y()))));
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(float(Twips::FromPixelsY(int(e->position().y()))));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_drag = false;
    emit MouseUp(float(Twips::FromPixelsY(int(e->position().y()))));
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_dark ? QColor(Qt::black) : palette().color(QPalette::Button));
    if (!m_dark) {
        // The grip in the middle.
        const int cx = width() / 2;
        p.setPen(palette().color(QPalette::Mid));
        for (int dx = -8; dx <= 8; dx += 4)
            p.drawPoint(cx + dx, height() / 2);
    }
}
