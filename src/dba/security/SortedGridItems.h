#pragma once

#include <QString>

class FlexGrid;
class QWidget;

// The grant grids' helpers: rows kept in order without duplicates, the delete button over the
// current row's fixed cell, and an object type's image. Grids have row 0 and column 0 fixed.
class SortedGridItems {
public:
    // Puts text into column 1 in ascending order (character codes); -1 with the message
    // "This item is already selected !" when a row holds it already, else the new row.
    static int Add(FlexGrid& grid, const QString& text);
    // The same over columns 1 to 3, compared cell by cell, so ("AB", "C") and ("A", "BC")
    // are two entries.
    static int Add3(FlexGrid& grid, const QString& text1, const QString& text2, const QString& text3);
    // Places button over the fixed cell of the current row; nothing when the current column
    // is 0 or no row is shown.
    static void PlaceRowButton(QWidget& button, FlexGrid& grid);
    static int GetObjectTypeImage(const QString& type);
};
