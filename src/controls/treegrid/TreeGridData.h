#pragma once

#include <QString>
#include <QVector>

#include <stdexcept>

// One cell as the tree grid keeps it.
struct TreeGridCell {
    QString text;
    int icon = -1;          // 0-based index into the cell image list, -1 none
    qint32 itemData = 0;
    qint64 foreColor = -1;  // OLE colour, -1 none
    qint64 backColor = -1;
    bool bold = false, italic = false, underline = false;
    int align = 0;          // the tree grid's alignment code of the cell
    bool ghosted = false;
    int indent = 0;
    int textFlags = 0x40020;
};

struct TreeGridColumn {
    QString header = QStringLiteral(" ");
    QString key;
    int width = 100;
    QString tag = QStringLiteral("0");
    int sortType = 102;
    int sortOrder = 0;      // 1 ascending, 2 descending
    int headerImage = -1;   // 0-based index into the header image list
    bool visible = true;
    bool flag = false;
    int buttonMargin = 0;
    int leftIconWidth = 0;
    int alignCode = 0;      // in the grid's own column code
    bool grouped = false;
};

struct TreeGridRow {
    QVector<TreeGridCell> cells;
    bool visible = true;
    qint32 itemData = 0;
    QString tag;
    int height = 0;         // pixels; 0 means the view's default
    int level = 1;
    bool leaf = true;
    int nodeState = 1;      // 0 collapsed, else expanded
    bool isGroup = false;
    int groupLevel = 0;
    int groupState = 1;
    QString groupCaption;
    int groupCount = 0;
    quint64 uid = 0;        // identifies the row across sorts and moves
};

// Failure of a grid operation on a row or column that does not exist; members that let
// failures reach the caller throw it.
class TreeGridError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Rows and columns of the tree grid, counted from 1 in display order; the tree is the
// rows' pre-order with a level per row. Knows nothing of views.
class TreeGridData {
public:
    int Rows() const { return int(m_rows.size()); }
    int Cols() const { return int(m_cols.size()); }

    TreeGridRow& RowAt(int row);
    const TreeGridRow& RowAt(int row) const;
    TreeGridColumn& ColAt(int col);
    const TreeGridColumn& ColAt(int col) const;
    TreeGridCell& CellAt(int row, int col);
    const TreeGridCell& CellAt(int row, int col) const;
    bool ValidRow(int row) const { return row >= 1 && row <= Rows(); }
    bool ValidCol(int col) const { return col >= 1 && col <= Cols(); }

    void AddColumn(const QString& key, const QString& header);
    void RemoveColumn(int col);
    // before < 1 or beyond the last row appends. Returns the new row's number.
    int AddRow(int before = -1);
    void RemoveRow(int row);
    void SetRowCount(int n);
    void Clear(bool removeColumns);

    // The tree, from the rows' levels.
    int ParentIdx(int row) const;
    int LastChildIdx(int row) const;
    bool HasChildren(int row) const;

    // Sorts by one column; with tree set, each node's children among themselves so that
    // every node keeps its subtree. Stable.
    void SortRows(int col, int sortType, int order, bool tree);
    // Sorts the children of every node below root (-1: the whole tree) by column 1.
    void SortTree(int root, int sortType, int order);

    // Moves row from, with its subtree when tree is set, to stand before row to (to beyond
    // the last row: to the end), at level (-1: to's level, 1 at the end). Refused (false)
    // into its own subtree. newRow receives where the moved row ended.
    bool MoveRow(int from, int to, bool tree, int level = -1, int* newRow = nullptr);
    // Exchanges text, icon and item data of every cell and the row item data.
    void SwitchRows(int a, int b);

    // Grouping: headings inserted for the grouped columns (in grouping order).
    void Regroup(const QVector<int>& groupCols);
    bool HasGroups() const;

    // The row that carries uid now; 0 when gone.
    int FindUid(quint64 uid) const;

    static int CompareCells(const TreeGridCell& a, const TreeGridCell& b, int sortType);

private:
    QVector<TreeGridRow> m_rows;
    QVector<TreeGridColumn> m_cols;
    quint64 m_nextUid = 1;
    void SortSiblings(int first, int end, int level, int col, int sortType, int order);
};
