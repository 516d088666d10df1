#pragma once

#include <QColor>

// Colours cross the editor's interface as red + 256 * green + 65536 * blue.
namespace OleColor {
inline QColor ToQColor(long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline long FromQColor(const QColor& c) { return long(c.red()) + 256L * c.green() + 65536L * c.blue(); }
inline long Rgb(int r, int g, int b) { return long(r) + 256L * g + 65536L * b; }
} // namespace OleColor
