#pragma once

#include <QString>
#include <QVector>

// The data columns of the result grid as hiding and dragging change them: each keeps its
// header text and the index of the field it shows. Index 0 of the list is the grid's
// record-number column.
class ColumnOrder {
public:
    struct Column {
        QString header;
        qint64 field = 0;
        bool operator==(const Column& o) const { return header == o.header && field == o.field; }
    };

    // Removes column c (1 or more); false, and nothing removed, when only one data column
    // is left.
    static bool Hide(QVector<Column>& columns, int c);
    // The column dragged from s ends immediately right of the column dropped on at t.
    static void Move(QVector<Column>& columns, int s, int t);
};
