#include "monitor/dashboard/TitleStrip.h"

#include "monitor/DrawGradientRect.h"
#include "monitor/QtChartPainter.h"

#include <QPainter>

TitleStrip::TitleStrip(const QColor& base, QWidget* parent) : QWidget(parent), m_base(base)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TitleStrip::paintEvent(QPaintEvent*)
{
    if (m_picture.size() != size()) {
        m_picture = QPixmap(size());
        QPainter p(&m_picture);
        QtChartPainter painter(p);
        DrawGradientRect(painter, 0, 0, width(), height(), m_base.red(), m_base.green(), m_base.blue(), 128, 1);
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}
