#pragma once

class FlexGrid;
class OraDynaset;

// Shows an open result set in a flex grid a page at a time: column 0 (and each row's
// RowData) holds the row's number in the result set, columns 1 to n the display texts of
// its fields. The loaded rows are always one run of result-set rows in ascending order.
// The grid's Tag holds the top row as it was when the current cell last changed (the host
// keeps it in its cell-entry handler); empty counts as 1.
class PagedDataGrid {
public:
    // Columns from the result set's fields: names in row 0, each field's type in ColData;
    // a long binary column is aligned left.
    static void SetGridHeader(OraDynaset& dynaset, FlexGrid* grid);
    // Appends up to count rows after the last one shown (0 is taken as 100 and written back);
    // answers the result set's end, and true after a failure, which it shows.
    static bool LoadNextRows(OraDynaset& dynaset, FlexGrid* grid, int& count);
    // Whether the result set stands on row n afterwards.
    static bool MoveToRow(OraDynaset& dynaset, qint64 n);
    // Replaces the rows with rows n - 100 to n + 100 and puts row n at the top; "Invalid Row"
    // and false, the grid unchanged, when n does not exist.
    static bool LoadRowsAround(OraDynaset& dynaset, FlexGrid* grid, qint64 n);
    // Inserts up to count rows before the first one shown; answers how many (0 on failure).
    static int LoadPriorRows(OraDynaset& dynaset, FlexGrid* grid, int count);
    // The grid's scroll handler: keeps the current row in view, loads 50 more rows when it
    // comes within the last nine, and one earlier row at the top.
    static void ScrollDataGrid(OraDynaset& dynaset, FlexGrid* grid);

    static constexpr int kFirstPage = 100;
    static constexpr int kNextPage = 50;
    static constexpr int kAround = 100;
    // Field type of a long binary column.
    static constexpr int kLongBinary = 11;
};
