#include "data/grid/CellEditKeys.h"

CellEditKeys::Outcome CellEditKeys::Decide(int key, int caret, int length, int row, int col, int rows, int cols)
{
    Outcome o;
    auto move = [&](int r, int c) {
        o.action = Action::Move;
        o.row = r;
        o.col = c;
    };
    switch (key) {
    case 9:  // Tab
    case 39: // Right
        if (caret >= length) {
            if (col < cols - 1)
                move(row, col + 1);
            else if (row < rows - 1)
                move(row + 1, 1);
        }
        break;
    case 37: // Left
        if (caret == 0) {
            if (col > 1)
                move(row, col - 1);
            else if (row > 1)
                move(row - 1, cols - 1);
        }
        break;
    case 38: // Up
        if (row > 1)
            move(row - 1, col);
        break;
    case 40: // Down
        if (row < rows - 1)
            move(row + 1, col);
        break;
    case 13:
        o.action = Action::Settle;
        o.row = row;
        o.col = col;
        break;
    case 27:
        o.action = Action::Cancel;
        o.row = row;
        o.col = col;
        break;
    default:
        break;
    }
    return o;
}
