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
    // The charts ask for the same size for every rotated label of every draw.
    static thread_local QFont last;
    static thread_local int lastPixels = 0;
    if (pixels != lastPixels) {
        last = ArialFamily();
        last.setPixelSize(pixels);
        lastPixels = pixels;
    }
    return last;
}
