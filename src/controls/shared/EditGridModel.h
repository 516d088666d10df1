#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QVector>

// The cells of the editable grid in the grid's own numbering: row 0 is the header row and
// column 0 the row-header column; data rows are 1 to Rows() - 1, data columns 1 to
// Cols() - 1. The view sees the data cells; row 0 and column 0 feed its headers.
// Cell accessors throw ControlError for a row or column out of range.
class EditGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Picture { None, Unchecked, Checked };

    explicit EditGridModel(QObject* parent = nullptr);

    int Rows() const { return int(m_rows.size()); }
    void SetRows(int rows);
    int Cols() const { return m_cols; }
    void SetCols(int cols);

    QString TextMatrix(int r, int c) const;
    void SetTextMatrix(int r, int c, const QString& text);
    int RowData(int r) const;
    void SetRowData(int r, int value);
    int ColData(int c) const;
    void SetColData(int c, int value);
    Picture CellPicture(int r, int c) const;
    void SetCellPicture(int r, int c, Picture picture);
    void SetCellBackColor(int r, int c, const QColor& colour);
    void SetCellForeColor(int r, int c, const QColor& colour);
    bool CellFontBold(int r, int c) const;
    void SetCellFontBold(int r, int c, bool bold);
    void SetColAlignment(int c, Qt::Alignment alignment);
    void SetPictures(const QIcon& unchecked, const QIcon& checked);

    // Inserts a row whose cells, from column 0, are the tab-separated fields of text;
    // index -1 appends.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int r);

    // The current cell. Changing it emits CurrentCellChanged, whatever Redraw says.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int r);
    void SetCol(int c);
    void SetCurrent(int r, int c);
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);

    // Clip text of a cell range: tabs between cells, CR between rows.
    QString Clip(int r1, int c1, int r2, int c2) const;

    // Row operations. chkBoxCol < 0: no check-box column. A check value other than 0 is
    // checked.
    void DrawBox(int r, int chkBoxCol, int chk);
    void ClearAll(int chkBoxCol, bool allowZeroRow);
    void AddEmptyRow(int chkBoxCol, int chk = 1, bool allowEmptyRow = false);
    void InsertEmptyRow(int chkBoxCol, int chk = 1);
    void SetCheckBox(int chkBoxCol, int pRow, int pChk);
    void DeleteRow(int R, bool allowZeroRow);
    void MoveRow(int chkBoxCol, int r1, int r2);
    void MoveUp(int chkBoxCol);
    void MoveDown(int chkBoxCol);
    // A click on the box of row r (0: the header box, which sets every row).
    void ToggleBox(int chkBoxCol, int r);
    bool RowIsEmpty(int r) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void CurrentCellChanged();
    void RedrawChanged(bool on);

private:
    struct Cell {
        QString text;
        Picture picture = Picture::None;
        QColor back, fore;
        bool bold = false;
    };
    struct RowRec {
        QVector<Cell> cells;
        int rowData = 0;
    };
    void CheckRow(int r) const;
    void CheckCol(int c) const;
    // The cell at r, c, after both are checked.
    Cell& CellAt(int r, int c);
    const Cell& CellAt(int r, int c) const;
    void CellChanged(int r, int c);
    RowRec NewRow() const;
    QVariant CellValue(int r, int c, int role) const;

    QVector<RowRec> m_rows;
    int m_cols = 0;
    QVector<int> m_colData;
    QVector<Qt::Alignment> m_colAlign;
    int m_row = 1, m_col = 1;
    bool m_redraw = true;
    QIcon m_unchecked, m_checked;
};
