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
    switch (style) {
    case 0:
        picture.FilledBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)), QColor(red, green, blue));
        break;
    case 1: {
        const double step = (y2 - y1) / double(kBands);
        for (int i = 0; i < kBands; ++i) {
            const double top = float(y1 + i * step);
            const double bottom = float(y1 + (i + 1) * step);
            picture.FilledBox(QRectF(QPointF(x1, top), QPointF(x2, bottom)),
                              Shade(red, green, blue, 1.0 - i / 256.0));
        }
        break;
    }
    case 2: {
        const double step = (x2 - x1) / double(kBands);
        for (int i = 0; i < kBands; ++i) {
            const double left = float(x1 + i * step);
            const double right = float(x1 + (i + 1) * step);
            picture.FilledBox(QRectF(QPointF(left, y1), QPointF(right, y2)),
                              Shade(red, green, blue, 1.0 - (kBands - i) / 256.0));
        }
        break;
    }
    default:
        break;
    }
}
