#include "monitor/bars/BarGradient.h"

#include "monitor/DrawGradientRect.h"
#include "monitor/QtChartPainter.h"

#include <QImage>
#include <QPainter>

const std::vector<QRgb>& BarGradient::Rows(const QColor& colour, int height)
{
    if (height < 0)
        height = 0;
    const quint64 key = (quint64(colour.rgb() & 0xFFFFFF) << 32) | quint32(height);
    auto it = m_rows.find(key);
    if (it != m_rows.end())
        return *it;
    std::vector<QRgb> rows(static_cast<std::size_t>(height));
    if (height > 0) {
        // Painted by the routine itself, so the bars show exactly what it draws.
        QImage strip(1, height, QImage::Format_RGB32);
        strip.fill(colour);
        {
            QPainter p(&strip);
            QtChartPainter painter(p);
            DrawGradientRect(painter, 0, 0, 1, height, colour.red(), colour.green(), colour.blue(), 128, 1);
        }
        for (int y = 0; y < height; ++y)
            rows[std::size_t(y)] = strip.pixel(0, y);
    }
    return *m_rows.insert(key, std::move(rows));
}
