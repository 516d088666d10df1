#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The result list's header double click: the generic order of a flex grid (two numbers
// compare as numbers, anything else as text) and the per-column direction it toggles.
class ResultListSort {
public:
    // Column data values: 0 never sorted, 1 last ascending, 2 last descending.
    enum Direction { Never = 0, Ascending = 1, Descending = 2 };

    // The direction of the next sort after the column's last one.
    static int Next(int last) { return last == Ascending ? Descending : Ascending; }
    // Negative, 0 or positive.
    static int Compare(const QString& a, const QString& b);
    // Sorts whole rows by one column, stably.
    static void Sort(std::vector<QStringList>& rows, int column, int direction);
};
