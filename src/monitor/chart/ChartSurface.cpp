#include "monitor/chart/ChartSurface.h"

#include "monitor/QtChartPainter.h"

#include <QPaintEvent>
#include <QPainter>

ChartSurface::ChartSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartSurface::Drawn() { update(); }

void ChartSurface::Clear()
{
    m_list.Clear();
    m_cacheValid = false;
    update();
}

void ChartSurface::BeginOverlay() { m_overlayFrom = m_list.Size(); }

void ChartSurface::EndOverlay()
{
    const std::size_t before = m_list.Size();
    m_list.Supersede(m_overlayFrom);
    // Primitives left the list: the cache holds them and is painted afresh.
    if (m_list.Size() != before)
        m_cacheValid = false;
    update();
}

void ChartSurface::SetBackColor(const QColor& colour)
{
    m_back = colour;
    m_cacheValid = false;
    update();
}

void ChartSurface::Render(QPainter& painter) const
{
    painter.fillRect(QRect(QPoint(0, 0), size()), m_back);
    QtChartPainter to(painter);
    m_list.Replay(to);
}

void ChartSurface::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio || m_painted > m_list.Size())
        m_cacheValid = false;
    if (!m_cacheValid) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(m_back);
        m_painted = 0;
        m_cacheValid = true;
    }
    if (m_painted < m_list.Size()) {
        QPainter p(&m_cache);
        QtChartPainter to(p);
        m_list.Replay(to, m_painted);
        m_painted = m_list.Size();
    }
    QPainter p(this);
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}
