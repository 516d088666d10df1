/*
 * Puts one widget in front of a cell model, a view, two in-cell editors and a browse button, so
 * that a host window deals with a single class. The On... members are where user actions enter;
 * the signals are how the host hears of them and, through pointer arguments, answers back. Simple
 * flags and colours live in fields here, while settings without a field have to be kept by another
 * object. A second model, owned through a smart pointer, sits beside the main one. Colour themes
 * reach the colours by property name, without needing this class's type.
 */
#pragma once

#include <QWidget>

#include <memory>

// Forward declarations are enough because this header only stores and returns pointers to these
// types. Code that calls through vbGrid(), Model() or the editor accessors has to include the full
// headers itself.
class GridModel;
class GridView;
class GridComboEdit;
class QLineEdit;
class QPushButton;

// The general grid most windows use: rows and columns counted from 1 with row 0 the headers,
// typed columns (0 read-only text, 1 text box, 2 drop-down list, 3 check box), in-cell editors,
// the "..." browse button, original values with cell and row statuses, header-click sorting,
// a simple one-level tree and tab-separated copying. Events reach the host as signals; a
// pointer argument is the host's to change before the grid goes on.
class ucMyGrid : public QWidget {
    Q_OBJECT
    // Members the colour themes set by name.
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int BackColorBkg READ BackColorBkg WRITE SetBackColorBkg)
    Q_PROPERTY(int BackColorFixed READ BackColorFixed WRITE SetBackColorFixed)
    Q_PROPERTY(int BackColorSel READ BackColorSel WRITE SetBackColorSel)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int ForeColorFixed READ ForeColorFixed WRITE SetForeColorFixed)
    Q_PROPERTY(int ForeColorSel READ ForeColorSel WRITE SetForeColorSel)
    Q_PROPERTY(int GridColor READ GridColor WRITE SetGridColor)
    Q_PROPERTY(int GridColorFixed READ GridColorFixed WRITE SetGridColorFixed)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
public:
    explicit ucMyGrid(QWidget* parent = nullptr);
    // Has to be defined where GridModel is a complete type, since destroying the unique_ptr member
    // deletes one. Defaulting it in this header would break files that only see the forward
    // declaration.
    ~ucMyGrid() override;

    // Colour-theme index the colour routines set and read.
    int ColorIndex = 0;

    GridView* vbGrid() const { return m_view; }
    GridModel* Model() const { return m_model; }

    // --- cell model and property surface
    bool TreeMode() const { return m_treeMode; }
    void SetTreeMode(bool on);
    bool ShowBrowseButton() const { return m_showBrowse; }
    // Only records the choice. A button that is already on screen is neither hidden nor moved by
    // this call.
    void SetShowBrowseButton(bool on) { m_showBrowse = on; }
    // No field of this class backs row mode, unlike tree mode above, so look for its state outside
    // this class. The same holds for hot tracking, multiple selection, grid lines and editability.
    bool RowMode() const;
    void SetRowMode(bool on);
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style);
    bool HotTrack() const;
    void SetHotTrack(bool on);
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool StretchLastColumnToFit() const;
    void SetStretchLastColumnToFit(bool on);
    bool GridLines() const;
    void SetGridLines(bool on);
    bool Editable() const;
    void SetEditable(bool on);
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // Throws std::out_of_range for a column that does not exist (0 excepted).
    int ColumnTag(int col) const;
    void SetColumnTag(int col, int type);
    QFont Font() const;
    void SetFont(const QFont& f);
    int ColumnSortType(int col) const;
    void SetColumnSortType(int col, int type);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int MouseRow() const;
    int MouseCol() const;
    int Row() const;
    void SetRow(int r);
    int col() const;
    void SetCol(int c);
    int ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(int bars);
    int FontSize() const;
    void SetFontSize(int size);
    QString FontName() const;
    void SetFontName(const QString& name);
    int rows() const;
    void SetRows(int n);
    int cols() const;
    void SetCols(int n);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& s);
    QString TextMatrixOrg(int row, int col) const;
    QString Text() const;
    void SetText(const QString& s);
    // The arguments are positional, so asking for grouping while keeping the other defaults means
    // writing Clear(true, true).
    void Clear(bool pRemove = true, bool pAllowGrouping = false, bool pShowGridLines = true, bool pAllowSorting = true);
    int CellStatus(int pRow, int pCol) const;
    int RowStatus(int pRow) const;
    void AutoWidthColumn(int pCol);
    // The column range stands between the two width limits: AutosizeCols(40, 2, 5, 200) passes 40
    // as the minimum, 2 and 5 as the range and 200 as the maximum.
    void AutosizeCols(int pMinWidth = 0, int pStart = -1, int pEnd = -1, int pMaxWidth = 0);
    int BackColor() const { return m_backColor; }
    void SetBackColor(int c);
    int BackColorBkg() const { return m_backColor; }
    // Accepts a value and drops it. The getter reports the same field as BackColor, so after
    // SetBackColor(5) and SetBackColorBkg(9) it still reads m_backColor, not 9.
    void SetBackColorBkg(int) {}
    int BackColorFixed() const { return m_backColorFixed; }
    // Stores the number and nothing more; this call neither repaints nor passes the colour on.
    // SetForeColorFixed works the same way.
    void SetBackColorFixed(int c) { m_backColorFixed = c; }
    int BackColorSel() const { return m_backColorSel; }
    void SetBackColorSel(int c);
    int ForeColor() const { return m_foreColor; }
    void SetForeColor(int c);
    int ForeColorSel() const { return m_foreColorSel; }
    void SetForeColorSel(int c);
    int GridColor() const { return m_gridColor; }
    void SetGridColor(int c);
    int GridColorFixed() const;
    // Ignores its argument, so a theme can write this property by name but reading it back does
    // not return what was written.
    void SetGridColorFixed(int) {}
    int ForeColorFixed() const { return m_foreColorFixed; }
    void SetForeColorFixed(int c) { m_foreColorFixed = c; }
    int OLEDropMode() const { return m_oleDropMode; }
    void SetOLEDropMode(int mode) { m_oleDropMode = mode; }

    // --- in-cell list editor
    void ComboxClear();
    void ComboxAddItem(const QString& pText);
    void ComboxSort();
    void ComboxSetText(const QString& pText);
    int ComboxListCount() const;
    // Starts at 0, which is not a data column because those count from 1, so a caller can tell
    // that no column has been recorded yet.
    int ComboxLastDropDown() const { return m_lastDropDownCol; }

    // --- rows, cell details and icons
    void MarkDeleteRow(int pRow = -1);
    void SwitchRows(int pFrom, int pTo);
    // Throws std::out_of_range when the position is outside 1 to rows + 1.
    void AddRow(int pBeforeRow = -1);
    void RemoveRow(int pRow);
    void RemoveColumn(int pCol);
    void EnsureVisible(int pRow, int pCol = -1);
    // Giving an indent means spelling out the three optional arguments before it, as in
    // CellDetails(3, 1, text, QString(), -1, -1, 2).
    void CellDetails(int lRow, int lCol, const QString& sText, const QString& iKey = QString(), int pBackColor = -1,
                     int pForeColor = -1, int pIndent = 0);
    // Row and column are text here and in SetCellIcon, while the other cell members take numbers,
    // so a caller holding integers has to convert them first.
    bool CheckCellIcon(const QString& pRow, const QString& pCol, const QString& pIcon) const;
    void SetCellIcon(const QString& pRow, const QString& pCol, const QString& pIcon);

    // --- sorting, grouping, simple tree
    QString ColumnSortImage(int col) const;
    void SetColumnSortImage(int col, const QString& value);
    bool AllowRowSort() const { return m_allowRowSort; }
    void SetAllowRowSort(bool on) { m_allowRowSort = on; }
    bool AllowGrouping() const;
    void SetAllowGrouping(bool on);
    bool ColumnIsGrouped(const QString& col) const;
    void SetColumnIsGrouped(const QString& col, bool grouped);
    void ExpandAllNodes(bool expand);
    void TreeCol();
    void TreeExp();

    // --- copy, value viewer, originals, cell attributes
    void Copy();
    void BrowseCell(bool formatText, const QString& text, const QString& caption, int cellUpdate);
    void SaveOriginalValues();
    int RowData(int row) const;
    void SetRowData(int row, int value);
    // The attribute members below throw std::out_of_range for a cell or row outside the grid.
    bool RowVisible(int row) const;
    void SetRowVisible(int row, bool visible);
    void SetColAlignment(int col, int alignment);
    int ColAlignment(int col) const;
    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int pointer);
    bool NoVerticalGridLines() const;
    void SetNoVerticalGridLines(bool on);
    bool NoHorizontalGridLines() const;
    void SetNoHorizontalGridLines(bool on);
    bool CellBold(int row, int col) const;
    void SetCellBold(int row, int col, bool on);
    bool Italic(int row, int col) const;
    void SetItalic(int row, int col, bool on);
    bool Underline(int row, int col) const;
    void SetUnderline(int row, int col, bool on);
    int CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, int color);
    int CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, int color);
    bool Redraw() const;
    void SetRedraw(bool on);
    // The four references are outputs: whatever the caller's variables held before is not an
    // input.
    void CellBoundary(int row, int col, int& left, int& top, int& width, int& height) const;
    QList<QWidget*> GetControls() const;
    void PrintDebugValue() {}

    // The grid's notifications, public so tests and the view drive them alike.
    void OnHeaderClick(int col);
    void OnEditRequest(int row, int col, int key, bool* cancel);
    void OnEndOfEdit(int row, int col);
    void OnEditEnd();
    void OnSelectionChange(int row, int col);
    void OnKeyDown(int* keyCode, int* shift);
    void OnKeyUp(int* keyCode, int* shift);
    void OnMouseUp(int* button, int* shift, float* x, float* y);
    void OnDblClick();
    void OnBrowseClick();

    // The editors and the button, for the host's layout checks and for tests.
    QLineEdit* txtEdit() const { return m_txtEdit; }
    GridComboEdit* cmbEdit() const { return m_cmbEdit; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }

signals:
    void RowChange();
    // Signals with pointer arguments need a direct connection. A queued slot would run after the
    // emit has returned, too late for its answer to count and possibly after the variable pointed
    // to is gone.
    void ColumnWidthChanged(int lCol, int* lWidth, bool* bCancel);
    void ColumnClick(int lCol, bool* pCancel);
    void BrowseClick(bool* pCancel, bool* pFormatText, QString* pText);
    void BrowseBeforeShow(QString* pCaption, bool* pCancel);
    void BrowseBeforeShowWindow(QString* pCaption, int* iCellUpdate);
    void HotItemChange(int lRow, int lCol);
    void MouseMove(int* Button, int* Shift, float* X, float* Y);
    void ScrollChange(int eBar);
    void HeaderRightClick(float X, float Y);
    void SelectionChange(int lRow, int lCol);
    void MyDragDrop(QObject* Source, float X, float Y);
    void MouseDown(int* Button, int* Shift, float* X, float* Y);
    void MouseUp(int* Button, int* Shift, float* X, float* Y);
    void DropDown(int Row, int col);
    void KeyDown(int* KeyCode, int* Shift);
    void KeyUp(int* KeyCode, int* Shift);
    void DblClick();
    void CellChange(int Row, int col);
    void RequestEdit(int lRow, int lCol, bool* bCancel);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // Sees only events of objects on which this grid was installed as a filter. Returning true
    // stops the event before its target gets it, so events that are merely observed must end in
    // false or the base call.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int ColType(int col) const;
    bool IsCheckedIcon(int icon, bool* ok) const;
    void WriteCheck(int row, int col, int value);
    void HeaderSort(int col);
    void NodeToggle(int row);
    void PlaceBrowseButton(int row, int col);
    void RowChangeCheck();
    void HideBrowse();
    void SetAllTree(bool expand);
    void ApplyPalette();
    bool NodeRow(int row, bool* expanded) const;

    // These pointers have no default value, so the constructor must set them before any accessor
    // or event handler uses them. Members are initialised in this declaration order, whatever
    // order the initialiser list is written in.
    GridModel* m_model;
    GridView* m_view;
    QLineEdit* m_txtEdit;
    GridComboEdit* m_cmbEdit;
    QPushButton* m_cmdBrowse;
    // Null until something is assigned, so code reading it must allow for that. It is freed with
    // the grid, whereas the raw pointers above express no ownership by themselves.
    std::unique_ptr<GridModel> m_org;

    bool m_treeMode = false;
    bool m_allowRowSort = false;
    bool m_showBrowse = false;
    bool m_copyKeyHeld = false;
    int m_lastDropDownCol = 0;
    // Begins at 0, the header row's number, so it equals no data row until one is stored.
    int m_lastRow = 0;
    int m_borderStyle = 2;
    int m_scrollBars = 3;
    int m_mousePointer = 0;
    int m_oleDropMode = 0;
    // The colours without an initialiser are indeterminate until the constructor assigns them, and
    // their getters return the field unchecked. A new colour field needs a value here or there.
    int m_backColor;
    int m_backColorFixed;
    int m_backColorSel;
    int m_foreColor;
    int m_foreColorFixed = 0;
    int m_foreColorSel;
    int m_gridColor;
};
