#include "monitor/MonitorFonts.h"

#include <QStringList>

namespace {
QFont ArialFamily()
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
    return font;
}
} // namespace

QFont MonitorFonts::Arial(double points)
{
    QFont font = ArialFamily();
    font.setPointSizeF(points);
    return font;
}

QFont MonitorFonts::ArialPixels(int pixels)
{
    QFont font = ArialFamily();
    font.setPixelSize(pixels);
    return font;
}
