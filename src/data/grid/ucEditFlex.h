#pragma once

#include "controls/flexgrid/FlexCellStore.h"
#include "ora/OraPtr.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <QMimeData>

#include <memory>

class CellValueActions;
class GridRowLoader;
class GridRowTexts;
class FlexGrid;
class GridMouseActions;
class KeyedToolbar;
class PopupMenu;
class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class ucEditGrid;
class ucRptCtl;
class ucText;

// The result grid: shows the rows of a dynaset that its host has opened, the first 200 at
// once and more as the user scrolls or moves. It never executes, commits or rolls back; the
// host owns session, database, dynaset and transaction.
//
// Grid bookkeeping: row 0 is the header (field names), column 0 and each row's RowData hold
// the dynaset row number, each column's ColData the 0-based field index it shows, and the
// loaded rows are one ascending run of dynaset rows.
//
// Signals with reference arguments must be connected directly: the answers are read back.
class ucEditFlex : public QWidget {
    Q_OBJECT
    // Members the colour themes set by name.
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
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
    explicit ucEditFlex(QWidget* parent = nullptr);
    ~ucEditFlex() override;

    // Rows appended by Refresh and RefreshRecord, by a further fetch, and loaded each side
    // of a record that is gone to.
    static constexpr int kFirstBlock = 200;
    static constexpr int kFurtherBlock = 100;
    static constexpr int kWindow = 200;
    static constexpr int kEndMargin = 10;
    // Reading this many rows or more ahead runs on a worker, so the window stays live.
    static constexpr int kWorkerAhead = 5000;

    // Public variables the hosts read and set.
    bool UseExternalMenu = false;
    bool AllowEdit = true;
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    bool bShowFilterMenu = false;
    int ColorIndex = 0;
    // 0 editing impossible, 1 editable but read-only now, 2 editing on.
    int EditMode = 0;

    // Binding and loading.
    void SetDynaset(const OraDynasetPtr& psqlDynaset, const OraDatabasePtr& pOradatabase,
                    const OraSessionPtr& poraSession);
    OraDynasetPtr Dynaset() const { return sqldynaset; }
    void LoadHeader();
    void AutoColumnSizing();
    void RefreshRecord();
    void Refresh(bool pRunAsReport = false);
    void ClearRecords();
    void Reset();
    void ClearObjects();

    // Navigation.
    void GotoRecord(qint64 idx);
    void GotoRec();
    void FirstRec();
    void LastRec();
    // The record view's Next and Previous buttons.
    void MoveNextRecord();
    void MovePrevRecord();
    // The context menu's "ShowAll": all fields again, for the same window of records.
    void ReloadAtTopRow();
    // A worker reads ahead in the result (Last, a Goto far ahead): until it ends the dynaset
    // is its own, and nothing else may run on it.
    bool IsReadingAhead() const { return m_busy; }
    // What a command that would use the dynaset meanwhile is told.
    static QString BusyText();

    // Writes an open in-cell edit (and the record view's): false when the value was refused;
    // the editor then stays open on its cell, and whatever would have moved away must not.
    bool EndCellEdit();

    // Edit and view state.
    bool GetEditFlag() const { return gEditFlag; }
    bool isUpdatable() const;
    void SetEditable(bool pEditable);
    bool isEditing() const { return gEditFlag; }
    void HighlightCell();
    bool isListMode() const;
    bool GetViewMode() const { return !isListMode(); }
    void SetViewMode(bool pBrowse, bool pIsAdd = false);
    void Copy();
    // The selection of the view on show to the clipboard.
    void CopyShownView();
    // Inserts the record view's values as a new record: empty on success, else the error.
    QString AddRec();
    void MyExport(const QString& pType = QString());

    // The grid; with false the record view's inner grid.
    FlexGrid* GetFlex() const { return MSFlexGrid1; }
    QTableView* GetFlex(bool pGetListFlex) const;
    QList<QWidget*> GetControls() const;

    // Property surface: every get reads the grid; the looks also go to the record view.
    int MouseRow() const;
    int MouseCol() const;
    int Row() const;
    void setRow(int New_row);
    int col() const;
    void setCol(int New_col);
    int rows() const;
    void setRows(int New_rows);
    int cols() const;
    void setCols(int New_cols);
    QString TextMatrix(int Row, int col) const;
    void setTextMatrix(int Row, int col, const QString& Text);
    QString Text() const;
    void setText(const QString& Text);
    qint64 BackColor() const;
    void setBackColor(qint64 pColor);
    qint64 BackColorBkg() const;
    void setBackColorBkg(qint64 pColor);
    qint64 BackColorFixed() const;
    void setBackColorFixed(qint64 pColor);
    qint64 BackColorSel() const;
    void setBackColorSel(qint64 pColor);
    qint64 ForeColor() const;
    void setForeColor(qint64 pColor);
    qint64 ForeColorSel() const;
    void setForeColorSel(qint64 pColor);
    qint64 ForeColorFixed() const;
    void setForeColorFixed(qint64 pColor);
    qint64 GridColor() const;
    void setGridColor(qint64 pColor);
    qint64 GridColorFixed() const;
    void setGridColorFixed(qint64 pColor);
    int BorderStyle() const;
    bool Redraw() const;
    void setRedraw(bool pRedraw);
    QString Tag() const;
    void setTag(const QString& pTag);
    int TopRow() const;
    void setTopRow(int pTopRow);
    int MergeCells() const;
    QFont Font() const;
    int GridLinesFixed() const;
    void setGridLinesFixed(int pGridLinesFixed);
    // Twips.
    int ColWidth(int col) const;
    void setColWidth(int col, int width);
    // Locks the text boxes and disables every other child; the control itself stays enabled.
    void SetEnabled(bool pEnabled);
    int OLEDropMode() const;
    void setOLEDropMode(int pOLEDropMode);
    int ScrollBars() const;
    void setScrollBars(int New_ScrollBars);
    int FontSize() const;
    void setFontSize(int size);
    QString FontName() const;
    void setFontName(const QString& name);
    void AddItem(const QString& pItem, int pIndex = -1);

    // Child controls, for hosts that colour them and for tests.
    ucEditGrid* RecordView() const { return ucEditGrid1; }
    KeyedToolbar* Toolbar(const QString& name) const;
    QLabel* EditIndicator() const { return picEdit; }
    ucText* CellEditor() const { return T1; }
    bool CellEditorOpen() const;
    ucRptCtl* ChartControl() const { return gRptCtl; }
    // The drag ghost of a column header.
    QLineEdit* DragHeader() const { return txtSel; }
    // The context menu, once shown.
    PopupMenu* ContextMenu() const { return gPopMenu.get(); }

signals:
    // A read-ahead has ended (the grid is usable again).
    void ReadAheadEnded();
    void EnterCell();
    void Change();
    void ViewModeChange(bool pBrowse);
    void MouseUp(int Button, int Shift, float X, float Y);
    void DblClick();
    void OLEDragDrop(const QMimeData* Data, int& Effect, int Button, int Shift, float X, float Y);
    void EditModeChange(int pMode);
    void RowChange();
    void Click();
    void MenuClick(const QString& pkey);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CellValueActions;
    friend class GridMouseActions;
    friend class GridRowLoader;
    friend class GridRowTexts;

    bool HasDuplicateNames() const;
    void CreateChartCtl();

    void SizeColumns(FlexGrid* grid, int firstCol, int lastCol);
    void ChangeEditMode(int mode);
    void CellEntered();
    // Editing.
    int FieldType(int col) const;
    bool CanEditCellText() const;
    void ShowCellEditor();
    bool CommitCellEdit();
    void CloseCellEditor();
    // Gives an open edit up as Esc does: the cell's old text back, the editor closed.
    void CancelCellEdit();
    // An open edit that cannot be written before the rows go: given up, after its refusal was said.
    void SettleOrCancelCellEdit();
    // shown: what the cell is to show afterwards (the stored value, or the old text on a refusal).
    bool WriteCellValue(bool pSetNull, QString* shown = nullptr);
    // The text of a cell as the editors offer it for a change (a date with its century).
    QString EditText(int row, int col) const;
    void DeleteRecord();
    void OnEditorKeyDown(int& keyCode, int& shift);
    void OnEditorLostFocus();
    // Writes the open editor's text, if it changed, and hides the editor.
    void WriteAndHideEditor();
    void OnGridKeyDown(int& keyCode, int& shift);
    void OnGridKeyPress(int& keyAscii);
    void OnGridLeaveCell();
    void AfterHeaderResize();
    void PaintHighlight(int row, int col, qint64 colour);
    // The record view.
    void ShowRecord(bool pIsAdd);
    void ShowEmptyRecord();
    void FillRecordLines(bool emptyValues, bool browseWidths);
    void OnRecordChange(int Row, int Column, QString& NewText, const QString& orgText, bool& Cancel);
    void OnRecordMouseUp(int button, int shift, double x, double y);
    void OnAddButton(const QString& key);
    void WidenColumn0();
    void Layout();
    void SetControlsLocked(bool locked);
    void UpdateEditIndicator();
    bool HasDataRows() const;
    qint64 FirstLoadedRow() const;
    qint64 LastLoadedRow() const;

    FlexGrid* MSFlexGrid1 = nullptr;
    ucEditGrid* ucEditGrid1 = nullptr;
    KeyedToolbar* tbAdd = nullptr;
    KeyedToolbar* tbLeft = nullptr;
    KeyedToolbar* tbEdit = nullptr;
    KeyedToolbar* tbDel = nullptr;
    KeyedToolbar* tbRight = nullptr;
    KeyedToolbar* tbmore = nullptr;
    QLabel* picEdit = nullptr;
    QLineEdit* txtColor = nullptr;
    QLineEdit* txtSel = nullptr;
    ucText* T1 = nullptr;

    OraDynasetPtr sqldynaset;
    bool gEditFlag = false;
    bool gIsAdd = false;
    int gLastRow = 0;
    QString gOrgText;
    bool gCellChanged = false;
    int gHighlightRow = 0;
    int gHighlightCol = 0;
    QWidget* gFocusCtl = nullptr;
    bool gSkipKeyPress = false;
    bool m_closingEditor = false;
    bool m_writingCell = false;
    std::unique_ptr<PopupMenu> gPopMenu;
    ucRptCtl* gRptCtl = nullptr;
    std::unique_ptr<CellValueActions> m_values;
    std::unique_ptr<GridMouseActions> m_mouse;
    std::unique_ptr<GridRowLoader> m_rows;
    std::shared_ptr<GridRowTexts> m_texts;
    bool m_scrollFetching = false;
    // A worker is reading ahead in the result; the grid takes no steps meanwhile.
    bool m_busy = false;
    // A reload the host asked for while the worker ran: it runs once the worker has ended.
    enum class Reload { None, Refresh, Report, Record };
    Reload m_pendingReload = Reload::None;
};
