#pragma once

#include <QString>

// The texts a worksheet writes into the window's status panels.
class WorksheetStatusText {
public:
    // "Ln 1,204/3,000, Col 5, Pos 17": line and line count grouped as the locale groups
    // digits, column and position plain. All counted from 1.
    static QString Position(int line, int lines, int column, int position);
};
