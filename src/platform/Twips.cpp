#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
double Dpi(bool horizontal)
{
    if (QGuiApplication::instance()) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            return horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    }
    return 96.0;
}
} // namespace

int Twips::ToPixelsX(int twips) { return int(std::lround(twips * Dpi(true) / 1440.0)); }
int Twips::ToPixelsY(int twips) { return int(std::lround(twips * Dpi(false) / 1440.0)); }
int Twips::FromPixelsX(int pixels) { return int(std::lround(pixels * 1440.0 / Dpi(true))); }
int Twips::FromPixelsY(int pixels) { return int(std::lround(pixels * 1440.0 / Dpi(false))); }
double Twips::PerPixelX() { return 1440.0 / Dpi(true); }
double Twips::PerPixelY() { return 1440.0 / Dpi(false); }
