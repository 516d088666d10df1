#pragma once

#include <QPixmap>

// The small pictures of the monitor's bar lists.
class BarPictures {
public:
    // 12 x 12: a grey tick (status 0, non-critical), a yellow flag (1, near critical), a red
    // flag (2, critical).
    static QPixmap Status(int code);
    // 9 x 9 triangles on a clear ground: up for ascending, down for descending.
    static QPixmap Arrow(bool up, const QColor& colour);
    // The drill-down button's picture.
    static QPixmap DrillDown();
};
