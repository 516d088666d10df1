#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

class QTreeWidget;

// Sorts a list by one column on typed values: a number column numerically, a date column
// chronologically, any other as text. A value is read in the user's locale; a text that
// does not read as the column's kind sorts before every value. The shown texts stay as
// they are.
class SortListView {
public:
    enum DataType { Text = 0, Number = 1, Date = 2 };

    // column from 1 (the rows' own texts) as the list's headers count; any data type other
    // than 1 and 2 sorts as text.
    static void Sort(QTreeWidget* list, int column, int dataType, bool ascending);

    // The value a cell sorts by: a double, a QDateTime, or invalid (not of the kind); the
    // text itself for a text column.
    static QVariant SortValue(const QString& text, int dataType, const QLocale& locale = QLocale());
    // a < b for two cells of one column, each its sort value and text.
    static bool Less(const QVariant& a, const QString& aText, const QVariant& b, const QString& bText);
};
