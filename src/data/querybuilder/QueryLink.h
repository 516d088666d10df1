#pragma once

#include <QString>

// A join between a column of one table box and a column of another. The end points are
// those of the line as last drawn (canvas twips); they serve only the hit test.
struct QueryLink {
    int Index1 = 0, Item1 = 0;
    int X1 = 0, Y1 = 0;
    int Index2 = 0, Item2 = 0;
    int X2 = 0, Y2 = 0;
    // "0" inner, "1" keeps the first box's rows, "2" the second box's, "3" both marked;
    // any other text (only from a file) is an inner join.
    QString Join = QStringLiteral("0");
    // Visited mark of the root search.
    int mark = 0;
};
