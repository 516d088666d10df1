#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Frame arrangements of the child windows inside an area.
class MdiArrange {
public:
    // Tile Horizontally: one above the other, each the full width.
    static QList<QRect> Horizontal(int count, const QSize& area);
    // Tile Vertically: side by side, each the full height.
    static QList<QRect> Vertical(int count, const QSize& area);
    // Arrange Icons: minimised windows in rows along the bottom edge, left to right.
    static QList<QRect> Icons(int count, const QSize& area, const QSize& icon);
};
