#pragma once

#include <QString>

// Sort types a column can carry. Any other code sorts as text.
namespace GridSortType {
enum : int { Numeric = 100, Text = 102, Date = 200, Check = 300 };
}

// The comparable form of one cell for a sort. Empty cells (blank text) form the last class
// ascending; text that does not read as the column's type sorts after the values, as text.
struct GridSortValue {
    enum Class : unsigned char { Value = 0, Other = 1, Empty = 2 };
    Class cls = Empty;
    double number = 0; // numbers, dates (as yyyymmddhhmmss) and check states
    QString text;      // the cell's text for Other and for text columns
    // The first 24 characters of the text, case-folded, one byte each when they all fold
    // into Latin-1, so most comparisons stay in this struct instead of reaching the strings.
    quint64 prefix[3] = {0, 0, 0};
    bool packed = false;

    static GridSortValue Make(int sortType, const QString& cellText, bool checked);
    // -1, 0, 1 in ascending order.
    static int Compare(const GridSortValue& a, const GridSortValue& b);

    // Parsers the keys use, exposed for tests; false when the text is not of that kind.
    static bool ParseNumber(const QString& text, double* out);
    static bool ParseDate(const QString& text, double* out);
};
