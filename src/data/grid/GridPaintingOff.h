#pragma once

#include "controls/flexgrid/FlexGrid.h"

// Painting of a flex grid off for a bulk change, back on however the change ends.
class GridPaintingOff {
public:
    explicit GridPaintingOff(FlexGrid* grid) : m_grid(grid) { m_grid->setRedraw(false); }
    ~GridPaintingOff() { m_grid->setRedraw(true); }
    GridPaintingOff(const GridPaintingOff&) = delete;
    GridPaintingOff& operator=(const GridPaintingOff&) = delete;

private:
    FlexGrid* m_grid;
};
