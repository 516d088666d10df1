#pragma once

#include <QColor>

// Colours as the settings and the hosts pass them: red + 256 * green + 65536 * blue; a
// value with the top bit set names a system colour by its number.
namespace OleColor {
constexpr qint64 Window = 0x80000005;
constexpr qint64 WindowBack = Window;
constexpr qint64 WindowText = 0x80000008;
constexpr qint64 Highlight = 0x8000000D;
constexpr qint64 HighlightText = 0x8000000E;
constexpr qint64 ButtonFace = 0x8000000F;
constexpr qint64 ButtonShadow = 0x80000010;

QColor ToQColor(qint64 colour);
qint64 FromQColor(const QColor& colour);
constexpr qint64 Rgb(int r, int g, int b) { return qint64(r) + 256 * qint64(g) + 65536 * qint64(b); }
} // namespace OleColor
