#include "monitor/DrawGradientRect.h"

#include "monitor/ChartPainter.h"
#include "monitor/MonitorFormat.h"

#include <QColor>
#include <QRectF>

namespace {
constexpr int kBands = 128;

QColor Shade(int red, int green, int blue, double factor)
{
    return QColor(MonitorFormat::RoundToInt(red * factor), MonitorFormat::RoundToInt(green * factor),
                  MonitorFormat::RoundToInt(blue * factor));
}
} // namespace

void DrawGradientRect(ChartPainter& picture, int x1, int y1, int x2, int y2, int red, int green, int blue,
                      int steps, int style)
{
    Q_UNUSED(steps);
    if (style == 0) {
        picture.FilledBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)), QColor(red, green, blue));
        return;
    }
    if (style != 1 && style != 2)
        return;
    // Style 1 stacks the bands downwards, style 2 sets them side by side to the right; edges
    // go to the surface in single precision, as computed.
    const bool down = style == 1;
    const int from = down ? y1 : x1;
    const double step = ((down ? y2 : x2) - from) / double(kBands);
    for (int i = 0; i < kBands; ++i) {
        const double a = float(from + i * step);
        const double b = float(from + (i + 1) * step);
        const QRectF band = down ? QRectF(QPointF(x1, a), QPointF(x2, b)) : QRectF(QPointF(a, y1), QPointF(b, y2));
        picture.FilledBox(band, Shade(red, green, blue, down ? 1.0 - i / 256.0 : 1.0 - (kBands - i) / 256.0));
    }
}
