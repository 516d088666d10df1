#pragma once

#include <QColor>

// Colours are whole numbers: red + 256 * green + 65536 * blue.
namespace OleColor {
QColor ToQColor(qint64 colour);
qint64 FromQColor(const QColor& colour);
} // namespace OleColor
