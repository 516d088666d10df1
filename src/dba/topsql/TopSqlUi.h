#pragma once

#include "common/ImageLists.h"

#include <QIcon>

// What the Top SQL window's widgets share: their colours (0x00BBGGRR), toolbar pictures and
// the step that goes on past its own failure.
namespace TopSqlUi {
constexpr qint64 kBlue = 0xFF0000;   // RGB(0, 0, 255)
constexpr qint64 kYellow = 0x00FFFF; // RGB(255, 255, 0)
constexpr qint64 kRed = 0x0000FF;    // RGB(255, 0, 0)

inline QIcon Glyph(const char* key)
{
    QIcon icon;
    for (int size : {16, 24})
        icon.addPixmap(ImageLists::Paint(QLatin1String(key), QSize(size, size)));
    return icon;
}

template <typename F>
void Step(F f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}
} // namespace TopSqlUi
