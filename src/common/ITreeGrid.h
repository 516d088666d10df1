#pragma once

#include <QString>

// What the tree file readers and writers need of a tree grid: rows and columns count from
// 1, each row with its level, leaf flag, folder state, visibility and a number kept with it.
// The tree grid control implements it; TreeGridRows is a plain one.
class ITreeGrid {
public:
    virtual ~ITreeGrid() = default;

    virtual int Rows() const = 0;
    // 0 empties the grid; one more appends an empty row.
    virtual void SetRows(int rows) = 0;
    virtual int Cols() const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void SetTextMatrix(int row, int col, const QString& text) = 0;
    virtual qint32 RowItemData(int row) const = 0;
    virtual void SetRowItemData(int row, qint32 value) = 0;
    virtual bool RowIsLeafNode(int row) const = 0;
    virtual void SetRowIsLeafNode(int row, bool leaf) = 0;
    virtual int TreeNodeLevel(int row) const = 0;
    virtual void SetTreeNodeLevel(int row, int level) = 0;
    virtual bool RowVisible(int row) const = 0;
    virtual void SetRowVisible(int row, bool visible) = 0;
    virtual qint32 RowTreeNodeState(int row) const = 0;
    virtual void SetRowTreeNodeState(int row, qint32 state) = 0;
    // True while the grid shows a tree, False for a flat list.
    virtual bool TreeMode() const = 0;
    virtual void SetTreeMode(bool on) = 0;
    // The current row; 0 for none.
    virtual int Row() const = 0;
    virtual void SetRow(int row) = 0;
    virtual void SetRedraw(bool on) = 0;
    // Rebuilds the tree after the rows were set.
    virtual void TreeNodeInit() = 0;
};
