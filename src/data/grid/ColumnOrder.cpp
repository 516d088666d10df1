#include "data/grid/ColumnOrder.h"

bool ColumnOrder::Hide(QVector<Column>& columns, int c)
{
    if (columns.size() <= 2 || c < 1 || c >= columns.size())
        return false;
    columns.remove(c);
    return true;
}

void ColumnOrder::Move(QVector<Column>& columns, int s, int t)
{
    if (s < 1 || t < 1 || s >= columns.size() || t >= columns.size() || s == t)
        return;
    const Column kept = columns[s];
    if (s < t) {
        for (int c = s; c <= t - 1; ++c)
            columns[c] = columns[c + 1];
        columns[t] = kept;
    } else {
        for (int c = s - 1; c >= t + 1; --c)
            columns[c + 1] = columns[c];
        if (t + 1 < columns.size())
            columns[t + 1] = kept;
    }
}
