#pragma once

#include "platform/BlockAllocator.h"
#include "controls/grid/GridSortKeys.h"

#include <QAbstractTableModel>
#include <QFont>

#include <vector>

// One cell of the grid store.
struct GridCell {
    QString text;
    qint32 itemData = 0;
    qint32 icon = -1;
    qint32 backColor = -1; // OLE colour, -1 none
    qint32 foreColor = -1; // OLE colour, -1 the grid's
    qint16 indent = 0;
    qint8 align = -1;      // -1: the column's; else 0 left, 1 right, 2 centre
    quint8 fontFlags = 0;  // GridModel::Bold | Italic | Underline
};

struct GridColumn {
    QString key;
    QString header;
    QString tag;
    int tagNumber = 0;
    int sortType = 0;
    int sortOrder = 0;   // 1 ascending, 2 descending, other never sorted
    int headerImage = -1;
    int align = 0;       // 0 left, 1 centre, 2 right
    bool grouped = false;
    bool flag = false;
};

struct GridRow {
    qint32 itemData = 0; // the row link: travels with the row
    bool visible = true;
};

// The grid's store: rows and columns counted from 1, with text, icons, colours and fonts per
// cell, a row link and a visible flag per row, and the sort object. Members taking a row or
// column outside the grid change nothing and answer the empty value; ValidRow/ValidCell say
// whether a call would fail.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum FontFlag : quint8 { Bold = 1, Italic = 2, Underline = 4 };
    enum Role { IndentRole = Qt::UserRole + 1, CheckColumnRole };

    explicit GridModel(QObject* parent = nullptr);

    // The leading whole number of a text; empty or non-numeric text is 0.
    static int TagNumber(const QString& tag);

    int Rows() const { return int(m_rows.size()); }
    int Cols() const { return int(m_cols.size()); }
    bool ValidRow(int r) const { return r >= 1 && r <= Rows(); }
    bool ValidCol(int c) const { return c >= 1 && c <= Cols(); }
    bool ValidCell(int r, int c) const { return ValidRow(r) && ValidCol(c); }

    void SetRows(int n);
    // Inserts an empty row before pos, or appends for -1; false when pos is outside 1..rows+1.
    bool AddRow(int pos = -1);
    bool RemoveRow(int r);
    // Removes every row, and every column when removeCols.
    void ClearGrid(bool removeCols);
    void AddColumn(const QString& key, const QString& header);
    bool RemoveColumn(int c);
    // 1-based column of a key, 0 when none.
    int ColumnOfKey(const QString& key) const;
    // A column named by its number or by its key.
    int ColumnFromText(const QString& colText) const;

    const GridColumn* Column(int c) const { return ValidCol(c) ? &m_cols[size_t(c - 1)] : nullptr; }
    void SetHeader(int c, const QString& text);
    void SetTag(int c, const QString& tag);
    void SetSortType(int c, int type);
    void SetSortOrder(int c, int order);
    void SetHeaderImage(int c, int image);
    void SetColumnAlign(int c, int align);
    void SetGrouped(int c, bool grouped);
    void SetColumnFlag(int c, bool flag);

    const GridCell* Cell(int r, int c) const;
    QString Text(int r, int c) const;
    void SetText(int r, int c, const QString& text);
    void SetIcon(int r, int c, int icon);
    void SetCellItemData(int r, int c, qint32 v);
    void SetIndent(int r, int c, int indent);
    void SetBackColor(int r, int c, int color);
    void SetForeColor(int r, int c, int color);
    void SetCellAlign(int r, int c, int align);
    void SetFontFlag(int r, int c, FontFlag f, bool on);
    // Text, icon, colours and indent of a cell in one call.
    void SetCellDetails(int r, int c, const QString& text, int icon, int back, int fore, int indent);

    bool RowVisible(int r) const { return ValidRow(r) && m_rows[size_t(r - 1)].visible; }
    void SetRowVisible(int r, bool visible);
    qint32 RowItemData(int r) const { return ValidRow(r) ? m_rows[size_t(r - 1)].itemData : 0; }
    void SetRowItemData(int r, qint32 v);
    // Exchanges texts, icons and cell item data of every column and the row links.
    void SwapRowContents(int a, int b);

    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    bool AllowGrouping() const { return m_allowGrouping; }
    void SetAllowGrouping(bool on) { m_allowGrouping = on; }
    // This grid builds no group heading rows: grouping orders rows by the grouped columns.
    bool IsGroupRow(int) const { return false; }
    void SetGroupExpanded(int, bool) {}

    GridSortKeys& SortObject() { return m_sortKeys; }
    // Stable sort by the keys of the sort object; each row keeps its cells, link and flag.
    void Sort();

    void SetBaseFont(const QFont& f);
    const QFont& BaseFont() const { return m_font; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // 1-based row whose visible flag changed; 0 for many rows at once.
    void rowVisibilityChanged(int row);
    void redrawChanged(bool on);

private:
    GridCell* MutableCell(int r, int c);
    void CellChanged(int r, int c);
    void ColumnChanged(int c);

    // Cells of all rows in one block, row by row: a grid of many rows is one allocation.
    size_t At(int r, int c) const { return size_t(r - 1) * m_cols.size() + size_t(c - 1); }
    std::vector<GridRow> m_rows;
    using CellBlock = std::vector<GridCell, BlockAllocator<GridCell>>;
    CellBlock m_cells;
    std::vector<GridColumn> m_cols;
    GridSortKeys m_sortKeys;
    QFont m_font;
    bool m_redraw = true;
    bool m_dirty = false;
    bool m_allowGrouping = false;
};
