#pragma once

#include <QColor>

// Colours cross the grid's surface as 32-bit OLE colours: red + 256 * green + 65536 * blue,
// or, with the top bit set, the index of a system colour.
class OleColor {
public:
    static constexpr int ButtonFace = int(0x8000000F);
    static constexpr int Window = int(0x80000005);
    static constexpr int WindowText = int(0x80000008);
    static constexpr int Highlight = int(0x8000000D);
    static constexpr int HighlightText = int(0x8000000E);
    static constexpr int ButtonShadow = int(0x80000010);

    static QColor ToQColor(int ole);
    static int FromQColor(const QColor& c);
};
