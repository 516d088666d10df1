#include "monitor/chart/ChartPaintRoutines.h"

#include "monitor/ChartPainter.h"
#include "monitor/MonitorFonts.h"
#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartError.h"

namespace {
void CheckCount(const std::vector<QPoint>& points, int n)
{
    if (n > int(points.size()))
        throw ChartError::SubscriptOutOfRange();
}
} // namespace

QFont ChartPaintRoutines::RotatedFont(double twipsPerPixel)
{
    return MonitorFonts::ArialPixels(MonitorFormat::RoundToInt(7 * 20 / twipsPerPixel));
}

void ChartPaintRoutines::PrintRotated(ChartPainter& picture, int x, int y, const QString& text, const QString& angle,
                                      double twipsPerPixel)
{
    bool ok = false;
    const double degrees = angle.trimmed().toDouble(&ok);
    if (!ok)
        throw ChartError::TypeMismatch();
    const QFont turned = RotatedFont(twipsPerPixel);
    const QSizeF size = picture.TextSize(text, turned);
    picture.RotatedText(QPointF(x - size.height() / 2, y + size.width() + 6), text, turned, degrees, Qt::black);
}

void ChartPaintRoutines::FillBand(ChartPainter& picture, const QColor& colour, const std::vector<QPoint>& points, int n)
{
    if (n <= 0)
        return;
    CheckCount(points, n);
    picture.Polygon(points.data(), n, colour);
    picture.Dots(points.data(), n, Qt::black, 2);
}

void ChartPaintRoutines::DrawPolyline(ChartPainter& picture, const QColor& colour, const std::vector<QPoint>& points,
                                      int n)
{
    if (n < 2)
        return;
    CheckCount(points, n);
    picture.Polyline(points.data(), n, colour);
    picture.Dots(points.data(), n, colour, 4);
}
