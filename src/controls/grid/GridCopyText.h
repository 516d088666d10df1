#pragma once

#include <QString>

#include <functional>

// The text the grid puts on the clipboard: one line per row with selected cells, one TAB
// separated field per selected cell, empty cells kept so pasted values stay in their columns.
// A row whose selected cells are all empty gives no line; lines are joined by CR LF.
class GridCopyText {
public:
    static QString Compose(int rows, int cols, const std::function<bool(int r, int c)>& selected,
                           const std::function<QString(int r, int c)>& value);
};
