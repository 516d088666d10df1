#pragma once

#include "controls/flexgrid/FlexCellStore.h"

#include <QCursor>
#include <QString>
#include <QTableView>

#include <vector>

class FlexGridModel;
#include <QMimeData>

// The flex grid: rows and columns count from 0, row 0 being the fixed header row (shown as
// the horizontal header) and column 0 the fixed row-header column (shown as the vertical
// header). Sizes are in twips. The cells live in a compact store, so a grid of a million
// rows costs little more than their text. Moving the current cell from code raises
// LeaveCell and EnterCell, as the user moving it does.
class FlexGrid : public QTableView {
    Q_OBJECT
    // Members the colour themes set by name.
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint64 BackColorBkg READ BackColorBkg WRITE setBackColorBkg)
    Q_PROPERTY(qint64 BackColorFixed READ BackColorFixed WRITE setBackColorFixed)
    Q_PROPERTY(qint64 BackColorSel READ BackColorSel WRITE setBackColorSel)
    Q_PROPERTY(qint64 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint64 ForeColorFixed READ ForeColorFixed WRITE setForeColorFixed)
    Q_PROPERTY(qint64 ForeColorSel READ ForeColorSel WRITE setForeColorSel)
    Q_PROPERTY(qint64 GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(qint64 GridColorFixed READ GridColorFixed WRITE setGridColorFixed)
    Q_PROPERTY(int MergeCells READ MergeCells)
    Q_PROPERTY(int GridLinesFixed READ GridLinesFixed WRITE setGridLinesFixed)
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    FlexGridModel* Model() const { return m_model; }
    const FlexCellStore& Store() const;

    // Counts including the fixed row or column. Rows 1 keeps the header alone; a larger value
    // appends empty rows.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n) { m_fixedRows = n; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n) { m_fixedCols = n; }

    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);

    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString& text) { setTextMatrix(m_row, m_col, text); }
    qint64 ColData(int c) const;
    void setColData(int c, qint64 v);
    qint64 RowData(int r) const;
    void setRowData(int r, qint64 v);

    int ColWidth(int c) const;
    void setColWidth(int c, int twips);
    // 0 left-top, 2 left-bottom, 7 right-centre; other values centre-left.
    int ColAlignment(int c) const;
    // A column alignment as Qt's flags.
    static Qt::Alignment QtAlignment(int alignment);
    void setColAlignment(int c, int alignment);
    // 0 for a row hidden by setRowHeightTwips.
    int RowHeight(int r) const;
    // 0 hides a row below the header, which keeps its cells and data; any other height
    // shows it again at the grid's one row height.
    void setRowHeightTwips(int r, int twips);

    // The current cell's back colour (OLE colour; -1 the grid's own).
    qint64 CellBackColor() const;
    void setCellBackColor(qint64 colour);
    // The current cell's text colour (OLE colour; -1 the grid's own).
    qint64 CellForeColor() const;
    void setCellForeColor(qint64 colour);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    // The current cell's rectangle in twips, relative to the grid.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);
    // First visible scrollable row; setting it scrolls.
    int TopRow() const;
    void setTopRow(int r);
    // Rows that fit into the view as a whole.
    int VisibleRows() const;
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    // Tab-separated cell texts; inserts at index (at the end when negative).
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int r);
    // Bulk forms of AddItem for loaders: whole rows of cells (one text per column), each
    // with its RowData and back colour (-1 none), in one change of the view.
    using NewRow = FlexCellStore::Row;
    void AppendRows(const std::vector<NewRow>& rows);
    void InsertRows(int index, const std::vector<NewRow>& rows);

    // Sorts the rows below the fixed ones by the current column: 1 ascending, 2 descending,
    // numbers compared as numbers and other texts as texts (after the numbers when
    // ascending); any other setting leaves the rows. Rows of equal cells keep their order.
    // Returns, for each row below the fixed ones in its new place, the row it came from
    // (counted from the first of them); empty when nothing moved.
    std::vector<int> Sort(int setting);

    // The selected range: tab between columns, carriage return between rows.
    QString Clip() const;

    qint64 BackColor() const { return m_colors[0]; }
    void setBackColor(qint64 c);
    qint64 BackColorBkg() const { return m_colors[1]; }
    void setBackColorBkg(qint64 c);
    qint64 BackColorFixed() const { return m_colors[2]; }
    void setBackColorFixed(qint64 c);
    qint64 BackColorSel() const { return m_colors[3]; }
    void setBackColorSel(qint64 c);
    qint64 ForeColor() const { return m_colors[4]; }
    void setForeColor(qint64 c);
    qint64 ForeColorSel() const { return m_colors[5]; }
    void setForeColorSel(qint64 c);
    qint64 ForeColorFixed() const { return m_colors[6]; }
    void setForeColorFixed(qint64 c);
    qint64 GridColor() const { return m_colors[7]; }
    void setGridColor(qint64 c);
    qint64 GridColorFixed() const { return m_colors[8]; }
    void setGridColorFixed(qint64 c);

    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int s);
    int MergeCells() const { return 0; }
    // Lines between fixed cells: 0 none, 1 flat, 2 inset, 3 raised.
    int GridLinesFixed() const { return m_gridLinesFixed; }
    void setGridLinesFixed(int v);
    int OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int mode);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int mode);
    // 0 the default pointer, 99 the grid's own (MouseIcon, the pointing hand until one is
    // set), other codes as MousePointers reads them.
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int code);
    QCursor MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QCursor& icon);
    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

signals:
    void EnterCell();
    void LeaveCell();
    void Click();
    void DblClick();
    void KeyDown(int& keyCode, int& shift);
    void KeyPress(int& keyAscii);
    void GotFocus();
    void LostFocus();
    // Button 1 left, 2 right, 4 middle; shift 1 shift, 2 ctrl, 4 alt; x and y in twips.
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void Scroll();
    void OLEDragDrop(const QMimeData* data, int& effect, int button, int shift, float x, float y);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row header's offset for the bar's value when every row has the default height
    // and none is hidden, else -1: Qt would ask the header, which recounts every row.
    int UniformRowOffset() const;
    // Gives the bar the range a layout would for rows of one height; false when they are not.
    bool SetUniformRowRange();
    void ApplyColors();
    // The cell (0, 0) is the corner over the row header: it shows that cell's text.
    void PaintCorner(QWidget* corner) const;
    void SyncViewCurrent();
    void MoveCurrent(int r, int c);
    void TrackMouse(const QPoint& pos);
    void MouseArgs(const QMouseEvent* e, int* button, int* shift, float* x, float* y) const;

    FlexGridModel* m_model = nullptr;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 0;
    int m_col = 0;
    bool m_redraw = true;
    bool m_syncing = false;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_borderStyle = 1;
    int m_gridLinesFixed = 2; // inset, until a theme or the host sets flat lines
    int m_oleDropMode = 0;
    int m_scrollBars = 3;
    int m_mousePointer = 0;
    QCursor m_mouseIcon{Qt::PointingHandCursor};
    QString m_tag;
    qint64 m_colors[9];
    std::vector<qint64> m_colData;
    std::vector<int> m_colAlign;
};
