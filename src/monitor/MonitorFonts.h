#pragma once

#include <QFont>

// The fonts the monitor's charts name. "Arial" where it is installed, else a face of the
// same narrow build, so that labels measured for it fit where the layout puts them.
namespace MonitorFonts {
QFont Arial(double points);
QFont ArialPixels(int pixels);
} // namespace MonitorFonts
