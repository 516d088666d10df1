#include "data/querybuilder/SplitterBar.h"

#include "platform/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
QPixmap Grip(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(110, 110, 110));
    for (int y = 0; y < size; y += 2)
        p.drawLine(0, y, size - 1, y);
    return pm;
}
} // namespace

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent), img1(new QLabel(this)), img12(new QLabel(this))
{
    setCursor(Qt::SizeHorCursor);
    setAutoFillBackground(true);
    const int g = Twips::ToPixelsX(75);
    for (QLabel* l : {img1, img12}) {
        l->setPixmap(Grip(g));
        l->resize(g, g);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Paint(false);
}

void SplitterBar::PlaceGrips()
{
    const int left = (width() - img1->width()) / 2;
    img1->move(left, Twips::ToPixelsY(50));
    img12->move(left, height() - img12->height() - Twips::ToPixelsY(50));
}

void SplitterBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlaceGrips();
}

void SplitterBar::Paint(bool dark)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, dark ? QColor(Qt::black) : parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                                          : p.color(QPalette::Window));
    setPalette(p);
}

void SplitterBar::Press()
{
    m_armed = true;
    raise();
    Paint(true);
}

void SplitterBar::MoveBy(int offsetTwips)
{
    if (m_armed)
        emit Dragged(offsetTwips);
}

void SplitterBar::Release()
{
    Paint(false);
    const bool was = m_armed;
    m_armed = false;
    if (was)
        emit Released();
}

void SplitterBar::mousePressEvent(QMouseEvent*)
{
    Press();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    MoveBy(Twips::FromPixelsX(int(e->position().x())));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent*)
{
    Release();
}

void SplitterBar::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}
