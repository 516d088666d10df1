/*
 * Implements ITreeGrid on a plain list, so tree logic can set and read back row state without
 * drawing anything. Row getters read through At and row setters write through Ref, so both throw
 * std::out_of_range for a row outside 1 to Rows(). Grid-wide settings are simple members that do
 * not touch the rows.
 */
#pragma once

#include "common/ITreeGrid.h"

#include <QList>
#include <QStringList>

// Tree grid rows held in memory, for logic that runs without the grid control.
class TreeGridRows : public ITreeGrid {
public:
    // These defaults are what SetRows gives each row it adds.
    struct RowData {
        QStringList texts; // column 1 first
        qint32 itemData = 0;
        bool leaf = false;
        int level = 1;
        bool visible = true;
        qint32 state = 0;
    };

    explicit TreeGridRows(int cols = 1) : m_cols(cols) {}

    int Rows() const override { return int(m_rows.size()); }
    void SetRows(int rows) override;
    int Cols() const override { return m_cols; }
    // Moves only the column limit that SetTextMatrix checks; texts already stored stay as they
    // are.
    void SetCols(int cols) { m_cols = cols; }
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    qint32 RowItemData(int row) const override { return At(row).itemData; }
    void SetRowItemData(int row, qint32 value) override { Ref(row).itemData = value; }
    bool RowIsLeafNode(int row) const override { return At(row).leaf; }
    void SetRowIsLeafNode(int row, bool leaf) override { Ref(row).leaf = leaf; }
    int TreeNodeLevel(int row) const override { return At(row).level; }
    void SetTreeNodeLevel(int row, int level) override { Ref(row).level = level; }
    bool RowVisible(int row) const override { return At(row).visible; }
    void SetRowVisible(int row, bool visible) override { Ref(row).visible = visible; }
    qint32 RowTreeNodeState(int row) const override { return At(row).state; }
    void SetRowTreeNodeState(int row, qint32 state) override { Ref(row).state = state; }
    bool TreeMode() const override { return m_treeMode; }
    void SetTreeMode(bool on) override { m_treeMode = on; }
    int Row() const override { return m_row; }
    // Stored without a range check; only SetRows later pulls it down to the row count.
    void SetRow(int row) override { m_row = row; }
    void SetRedraw(bool on) override { m_redraw = on; }
    bool Redraw() const { return m_redraw; }
    // Builds nothing; it counts the calls so that TreeInits can report them.
    void TreeNodeInit() override { ++m_treeInits; }
    int TreeInits() const { return m_treeInits; }

    // Appends a row; returns its number.
    int AddRow(const RowData& data);
    const RowData& At(int row) const;

private:
    RowData& Ref(int row);

    QList<RowData> m_rows;
    int m_cols;
    bool m_treeMode = false;
    // 0 is no row, as rows start at 1.
    int m_row = 0;
    bool m_redraw = true;
    int m_treeInits = 0;
};
