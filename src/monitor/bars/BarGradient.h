#pragma once

#include <QColor>
#include <QHash>

#include <vector>

// What DrawGradientRect's style 1 paints into a bar of a whole number of pixels in height,
// pixel row by pixel row. Every pixel column of such a bar is the same, so a list paints its
// bars row by row from these instead of 128 bands for each bar.
class BarGradient {
public:
    // The colours of the rows 0 to height - 1 of a bar of the base colour.
    const std::vector<QRgb>& Rows(const QColor& colour, int height);

private:
    QHash<quint64, std::vector<QRgb>> m_rows;
};
