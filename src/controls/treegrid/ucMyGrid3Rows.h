#pragma once

#include "common/ITreeGrid.h"

class ucMyGrid3;

// The tree file readers and writers over a tree grid control: tree mode is the grid's own
// tree by row levels.
class ucMyGrid3Rows : public ITreeGrid {
public:
    explicit ucMyGrid3Rows(ucMyGrid3* grid) : m_grid(grid) {}

    int Rows() const override;
    void SetRows(int rows) override;
    int Cols() const override;
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    qint32 RowItemData(int row) const override;
    void SetRowItemData(int row, qint32 value) override;
    bool RowIsLeafNode(int row) const override;
    void SetRowIsLeafNode(int row, bool leaf) override;
    int TreeNodeLevel(int row) const override;
    void SetTreeNodeLevel(int row, int level) override;
    bool RowVisible(int row) const override;
    void SetRowVisible(int row, bool visible) override;
    qint32 RowTreeNodeState(int row) const override;
    void SetRowTreeNodeState(int row, qint32 state) override;
    bool TreeMode() const override;
    void SetTreeMode(bool on) override;
    int Row() const override;
    void SetRow(int row) override;
    void SetRedraw(bool on) override;
    void TreeNodeInit() override;

private:
    ucMyGrid3* m_grid;
};
