#pragma once

#include "controls/flexgrid/FlexHeaderView.h"

#include <functional>

class FlexGrid;
class QPixmap;

// A picture that a fixed cell of a bar list shows over its ground, beside its text.
struct CellPicture {
    const QPixmap* pixmap = nullptr;
    bool right = false; // at the cell's right edge, else at its left
    double margin = 0;  // twips from that edge
    double top = -1;    // twips from the cell's top; below 0 centred
};

// The fixed row or fixed column of a bar list: each cell in the grid's fixed colours (or its
// own back colour), its text aligned as its column is, and the picture the list gives it.
// GridLinesFixed 0 draws the cells flat without lines between them, 1 flat with lines in
// GridColorFixed, any other value as the style draws a header; fixed cells whose lines
// have their own ground are drawn flat, so that they disappear into the host's ground.
class BarGridHeader : public FlexHeaderView {
    Q_OBJECT
public:
    BarGridHeader(Qt::Orientation orientation, FlexGrid* grid);

    // index: the grid row (fixed column) or grid column (fixed row) of the cell.
    using PictureOf = std::function<CellPicture(int index)>;
    void SetPictures(PictureOf pictures) { m_pictures = std::move(pictures); }
    // Fixed cell (r, c) into the rectangle, as a section of this header (logicalIndex; -1
    // for the grid's corner, cell (0, 0)) with the picture of index r or c.
    void PaintCell(QPainter* painter, const QRect& rect, int r, int c, int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    FlexGrid* m_grid;
    PictureOf m_pictures;
};
