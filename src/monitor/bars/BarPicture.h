#pragma once

#include <QColor>

#include <vector>

// A bar as a list cell shows it, in twips from the cell's top left corner: the picture's box,
// and boxes laid into it from its left edge, each shaded top to bottom as DrawGradientRect's
// style 1 paints it. The picture's edges cut what lies past them.
struct BarPicture {
    struct Box {
        double left = 0; // from the picture's left edge
        double width = 0;
        QColor colour;
    };
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<Box> boxes;
};
