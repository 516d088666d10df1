#pragma once

#include <QColor>

// Colours as the hosts pass them: red in the low byte, values from 0x80000000 up naming
// system colours.
namespace OleColor {
QColor ToQColor(qint64 ole);
qint64 FromQColor(const QColor& c);
constexpr qint64 ButtonFace = 0x8000000F;
constexpr qint64 WindowBack = 0x80000005;
} // namespace OleColor
