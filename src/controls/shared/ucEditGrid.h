#pragma once

#include "controls/shared/iSuperClass.h"

#include <QWidget>

#include <functional>
#include <memory>

class EditGridModel;
class KeyedToolbar;
class QAction;
class QLineEdit;
class QListWidget;
class QMimeData;
class QTableView;
class cSuperClass;
class ucText;

// Small editable grid: in-cell editor, two list columns, a check-box column, a row menu,
// a more button on the current cell, row dragging and change events the host may veto.
// Rows and columns use the grid's numbering (row 0 header, column 0 row header).
// Events with reference arguments must be connected directly: the answers are read back.
class ucEditGrid : public QWidget, public iSuperClass {
    Q_OBJECT
public:
    explicit ucEditGrid(QWidget* parent = nullptr);
    ~ucEditGrid() override;

    // Settings the host writes once after creating the control.
    bool AllowRowMove = false;
    bool UseOtherBrowser = false;
    bool HandleMenuExternal = false;
    bool AllowZeroRow = false;
    bool ShowMoreButton = true;
    int chkBoxCol = 1;   // negative: none
    int ListCol0 = -1;   // 0 or less: none
    int ListCol1 = 0;
    bool showMenu = true;
    // The import wizard's grid differs in these points.
    // A commit hides the editor also when its text was unchanged.
    bool CommitHidesEditor = false;
    // Ctrl+C (after copying) and Ctrl+V reach the cell like any other key and may open its
    // editor, instead of being swallowed.
    bool ClipboardKeysEdit = false;
    // A host that cancels EnterCellWithCancel gets no list or "..." button on the new cell.
    bool EnterCellMayCancel = false;
    // The grid's own font instead of the program's grid-font setting.
    void KeepDesignedFont();

    // Opens the value viewer over owner with text; editable shows Update and Cancel.
    // Returns true when the user chose Update, text then holds the new value.
    using ValueViewerFn = std::function<bool(QWidget* owner, QString& text, bool editable)>;
    static void SetValueViewer(ValueViewerFn viewer);

    void ClearAll();
    void AddEmptyRow(int chk = 1, bool allowEmptyRow = false);
    void InsertEmptyRow(int chk = 1);
    void SetCheckBox(int pRow, int pChk);
    QString GetTextMatrix(int R, int c) const;
    void SetTextMatrix(int R, int c, const QString& str);
    int GetRowData(int R) const;
    int GetRows() const;
    void SetRowVisible(int R, bool flag);
    int GetCols() const;
    void MoveRow(int r1, int r2);
    void DeleteRow(int R);
    bool pSetCellValue();
    QTableView* GetFlex() const { return gridTest; }
    EditGridModel* Model() const { return m_model; }
    void ApplyAllChanges();
    void ClearList(int idx);
    void AddList(int idx, const QString& str);
    void OLEDropEnable(int flag);
    void AddBuilderMenu();
    void MoveUp();
    void MoveDown();
    void Copy();
    void SaveCellValue() { pSetCellValue(); }

    KeyedToolbar* MoreButton() const { return tbmore; }
    KeyedToolbar* MenuButton() const { return tbDelete; }
    int MouseRow() const;
    int MouseCol() const;
    int Row() const;
    void setRow(int New_row);
    int col() const;
    void setCol(int New_col);
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int New_ScrollBars);
    int FontSize() const;
    void setFontSize(int New_Value);
    QString FontName() const;
    void setFontName(const QString& name);
    int rows() const { return GetRows(); }
    void setRows(int New_rows);
    int cols() const { return GetCols(); }
    void setCols(int New_cols);
    QString TextMatrix(int r, int c) const { return GetTextMatrix(r, c); }
    void setTextMatrix(int r, int c, const QString& text) { SetTextMatrix(r, c, text); }
    QString Text() const;
    void setText(const QString& text);
    int ColData(int pCol) const;
    int OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int mode) { OLEDropEnable(mode); }
    // Width of a column in pixels; column 0 is the row-header column.
    int ColWidth(int c) const;
    void setColWidth(int c, int width);
    int RowHeight(int r) const;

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
    qint64 GridColor() const { return m_colors[6]; }
    void setGridColor(qint64 c);
    qint64 GridColorFixed() const { return m_colors[7]; }
    void setGridColorFixed(qint64 c);
    void setForeColorFixed(qint64 c);
    int BorderStyle() const;

    // The in-cell editor, the lists and the drag ghost, for hosts and tests.
    ucText* Editor() const { return txtEdit; }
    bool EditorOpen() const { return m_editOpen; }
    QListWidget* List(int idx) const;
    KeyedToolbar* ListButton() const { return tbList; }
    QLineEdit* DragGhost() const { return txtSel; }

    // iSuperClass: the watched messages of the header row.
    void After(int& lReturn, QObject* hwnd, int uMsg, QEvent* event) override;
    void Before(int& lHandled, int& lReturn, QObject* hwnd, int uMsg, QEvent* event) override;

signals:
    void StartEdit(bool& pAllowEdit);
    void EnterCellWithCancel(bool& pCancel);
    void Click();
    void DblClick();
    void OLEDragDrop(const QMimeData* Data, int& Effect, int Button, int Shift, double X, double Y);
    void ClickMore(int R, int c);
    void tbMoreButtonMenuClick(int R, int c, QAction* ButtonMenu);
    void MenuClick(int R, const QString& Key);
    void Change(int Row, int Column, const QString& NewText, const QString& orgText);
    void ChangeWithCancel(int Row, int Column, QString& NewText, const QString& orgText, bool& Cancel);
    void EnterCell();
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool AskStartEdit();
    void BeginCellEdit(int k, const QString& startText = QString());
    void ShowCellList(int idx);
    bool CommitCellText(const QString& text);
    void OnGridMessage(int msg);
    void OnHeaderReleased();
    void OnEnterCell();
    void OnGridFocus();
    void OnScroll();
    void OnEditorKeyDown(int& KeyCode, int& Shift);
    void OnEditorLostFocus();
    void CloseEditor();
    void OnListTake(int idx);
    void OnMoreClick(const QString& key);
    void OnRowMenu(QAction* item);
    void ToggleCurrentBox();
    void OnCellClick(int mouseRow, int mouseCol);
    void OnViewCurrentChanged();
    void SyncViewCurrent();
    void HideLists();
    void PlaceOnCell(QWidget* w) const;
    void PlaceRightOfCell(QWidget* w) const;
    void RecordMouse(QObject* from, const QPoint& pos);
    void ApplyPalette();
    // Current cell relative to the grid, pixels.
    QRect CellRect() const;
    int CurrentRowHeight() const;

    EditGridModel* m_model;
    QTableView* gridTest;
    ucText* txtEdit;
    QLineEdit* txtSel;
    QListWidget* List1[2];
    KeyedToolbar* tbList;
    KeyedToolbar* tbDelete;
    KeyedToolbar* tbmore;
    std::unique_ptr<cSuperClass> subclasser;

    int listHeight = 0;
    bool headerPressed = false;
    bool headerReleased = false;
    bool movingRow = false;
    bool pressOnFixed = false;
    bool skipKeyPress = false;
    bool m_releaseEndsDblClick = false; // the next release belongs to a double click
    int dragStartCol = 0, dragStartRow = 0;
    int dragCol = 0, dragRow = 0;

    bool m_editOpen = false;
    bool m_syncing = false;
    QPoint m_mouse{-1, -1}; // last mouse position, grid coordinates
    int m_scrollBars = 3;
    int m_oleDropMode = 0;
    qint64 m_colors[8];
};
