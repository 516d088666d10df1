#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One row of the table editor's column grid as the ALTER TABLE builder reads it: the cell
// texts now and as loaded, and the row's state. Columns count as the grid's do: 2 Name,
// 3 Datatype, 4 Size, 5 Scale, 6 Not Null? ("1" ticked, "0" not), 7 Default Value.
struct TableColumnRow {
    enum Column { Name = 2, Datatype = 3, Size = 4, Scale = 5, NotNull = 6, Default = 7 };
    enum State { Deleted = -1, Unchanged = 0, Changed = 1, New = 2 };

    int state = Unchanged;
    std::array<QString, 8> text;   // index 0 and 1 unused
    std::array<QString, 8> loaded; // empty for a new row

    bool CellChanged(int column) const { return state != New && state != Deleted && text[column] != loaded[column]; }

    // The grid's cells 2 to 7 of one row of the column query (COLUMN_NAME, DATA_TYPE, the
    // declared length, DATA_PRECISION, DATA_SCALE, NULLABLE, DATA_DEFAULT): NUMBER shows its
    // precision and scale, FLOAT its precision, any other type its length; "Yes" for a
    // column that takes no NULL.
    static QStringList FromDictionary(const QStringList& fields);

    // The Size and Scale a change of the data type to type puts in (either may be empty).
    static void TypeDefaults(const QString& type, QString& size, QString& scale);
    // The data types the in-cell list offers, in the order they are added.
    static QStringList DataTypes();
};
