#pragma once

#include <QTableWidget>

#include <vector>

// The chart's legend: one row per series after row 0, which exists with no height and is
// never seen. Column 0 holds the check-mark picture, column 1 is a cell in the series'
// colour, column 2 the label. Each row keeps the series' display mark: 1 shown, 0 hidden by
// the user, -1 hidden from the start (such a row has no height and is not offered).
class ChartLegend : public QTableWidget {
    Q_OBJECT
public:
    explicit ChartLegend(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    // Keeps the first rows and their marks; row 0 stays hidden.
    void SetRows(int rows);
    // "Subscript out of range" for a row that does not exist.
    int RowData(int row) const;
    void SetRowData(int row, int mark);
    QString Label(int row) const;
    void SetLabel(int row, const QString& text);
    void SetColourCell(int row, const QColor& colour);
    // Puts the shown or hidden check mark, composed on the legend's back colour, into column 0.
    void SetCheckPicture(int row, bool shown);
    // The current cell, which a press on a cell makes current.
    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    // Whether the last press or double click hit a cell: one beside the rows leaves the
    // current cell as it was and must not act on it.
    bool OnCell() const { return m_onCell; }

    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor& colour);
    // Widths in pixels of the check-mark, colour and label columns.
    void SetColumnWidths(int check, int colour, int label);

signals:
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CheckRow(int row) const;
    QTableWidgetItem* Cell(int row, int col);

    std::vector<int> m_marks;
    QColor m_back = Qt::white;
    bool m_onCell = false;
};
