#pragma once

#include "ora/OraPtr.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class FlexGrid;
class QMenu;
class QMimeData;
class QScrollBar;
class QToolButton;
class ResultsHost;
class ResultsSplitter;
class rtCM;
class ucEditFlex;

// The result panel of a worksheet: a stack of result panes, each the SQL text that made
// the rows beside a data grid of them. One statement gives one pane filling the panel;
// several panes stack with splitters and a scroll bar. To its host the panel looks like
// one data grid: the grid members below address the active pane's grid.
// Positions and sizes of the layout are in twips.
class ucResults : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucResults(QWidget* parent = nullptr);
    ~ucResults() override;

    bool gMasterDetail = false;
    int ColorIndex = -1;

    // Adds one pane for an open dynaset (which may be null) and fills its grid unless
    // deferred; the pane's editor shows the statement.
    void AddDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session,
                    const QString& sql, bool deferFill = false, const QString& string01 = QString(),
                    const QString& string02 = QString(), bool runAsReport = false);
    // Back to the single empty pane 0; the next AddDynaset reuses it.
    void ClearResults();

    // SELECT statements separated by blank lines, one pane each; a later statement refers
    // to a column of an earlier one's current row as :ALIAS__COLUMN, bound as text. Moving
    // to another row of a pane runs its details again.
    void RunMasterDetail(const QString& sqlQuery, const OraDatabasePtr& pOradatabase, const OraSessionPtr& poraSession);
    // The word after the table of the first FROM, upper case; possibly empty.
    static QString GetAliasName(const QString& sql);
    // ClearResults, then releases pane 0's database objects.
    void ClearObjects();
    // Pane 0 active, focused, scrolled to the top.
    void ResetIndex();
    QList<QWidget*> GetControls() const;

    // The host that runs a pane again; found among the parents at ClearResults unless set.
    void SetHostWorksheet(ResultsHost* host) { m_host = host; m_hostFixed = host != nullptr; }
    ResultsHost* HostWorksheet() const { return m_host; }

    // --- the grid surface of the active pane ---------------------------------------------
    int MouseRow() const;
    int MouseCol() const;
    int Row() const;
    void SetRow(int v);
    int col() const;
    void SetCol(int v);
    int rows() const;
    void setRows(int v);
    int cols() const;
    void setCols(int v);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QString Text() const;
    void SetText(const QString& text);
    qint64 BackColor() const;
    void SetBackColor(qint64 v);
    qint64 BackColorBkg() const;
    void SetBackColorBkg(qint64 v);
    qint64 BackColorFixed() const;
    void SetBackColorFixed(qint64 v); // ignores any failure
    qint64 BackColorSel() const;
    void SetBackColorSel(qint64 v);
    qint64 ForeColor() const;
    void SetForeColor(qint64 v);
    qint64 ForeColorSel() const;
    void SetForeColorSel(qint64 v);
    qint64 ForeColorFixed() const;
    void SetForeColorFixed(qint64 v);
    qint64 GridColor() const;
    void SetGridColor(qint64 v);
    qint64 GridColorFixed() const;
    void SetGridColorFixed(qint64 v);
    int BorderStyle() const;
    bool Redraw() const;
    void SetRedraw(bool v);
    // The tag the panel keeps for the active pane's grid.
    QString Tag() const;
    void SetTag(const QString& tag);
    int TopRow() const;
    void SetTopRow(int v);
    int MergeCells() const;
    QFont Font() const;
    int GridLinesFixed() const;
    void SetGridLinesFixed(int v);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    void AddItem(const QString& item, int index = -1);
    void SetEnabled(bool v);
    int OLEDropMode() const;
    void SetOLEDropMode(int v);
    int ScrollBars() const;
    void SetScrollBars(int v);
    // 0 not editable, 1 editable, 2 editing; 0 on any failure.
    int EditMode() const;
    void FirstRec();
    void LastRec();
    void GotoRec();
    void GotoRecord(qint64 record);
    // Always into the grid, never the report view.
    void Refresh();
    void Reset();
    void MyExport(const QString& exportType);
    void Copy();
    void ClearRecords();
    void AutoColumnSizing();
    void SetViewMode(bool pBrowse, bool pIsAdd);
    void SetEditable(bool flag);
    bool GetViewMode() const;
    bool GetEditFlag() const;
    FlexGrid* GetFlex() const;
    // A grid of some pane reads ahead in its result on a worker.
    bool ReadingAhead() const;
    // Writes every grid's open in-cell edit; false when one was refused (its editor stays open).
    bool EndCellEdits();
    // Binds the active pane's grid only; adds no pane and fills nothing.
    void SetDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session);

    // --- for the host's layout and for tests ------------------------------------------------
    int PaneCount() const { return m_paneCount; }
    int ActivePane() const { return m_activePane; }
    // Panes loaded (pane 0 always exists).
    int LoadedPanes() const { return m_panes.size(); }
    ucEditFlex* Grid(int i) const;
    rtCM* Editor(int i) const;
    QWidget* HorizontalSplitter(int i) const;
    QWidget* VerticalSplitter(int i) const;
    QScrollBar* VScroll() const { return m_vscroll; }
    QToolButton* MenuButton() const { return m_toolbar; }
    QWidget* Frame() const { return m_frame; }
    QMenu* PaneMenu() const { return m_menu; }
    // The menu commands by key: "run", "mnuH1", "mnuH2", "mnuH3", "mnuHideSQL", "mnuShowSQL",
    // "mnuAutoAlign".
    void MenuCommand(const QString& key);
    // Pane i's grid or editor took the focus or was clicked.
    void ActivatePane(int i);
    // Runs pane i's SQL text again into its grid.
    void RunPane(int i, bool runAsReport = false);
    // The panel's size in twips.
    int PanelWidth() const;
    int PanelHeight() const;
    // Splitter drags as the mouse gives them (offsets in twips).
    void HSplitterDown(int i);
    void HSplitterMove(int i, int y);
    void HSplitterUp(int i);
    void VSplitterDown(int i);
    void VSplitterMove(int i, int x, bool ctrlAlone = false);
    void VSplitterUp(int i, bool ctrlAlone);
    void VSplitterDblClick(int i);
    void ScrollTo(int value);

signals:
    void EnterCell();
    void Change();
    void ViewModeChange(bool pBrowse);
    void MouseUp(int Button, int Shift, double X, double Y);
    void DblClick();
    void OLEDragDrop(const QMimeData* Data, int Effect, int Button, int Shift, double X, double Y);
    void EditModeChange(int pMode);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane;
    QVector<Pane*> m_panes;
    QWidget* m_frame = nullptr;
    QScrollBar* m_vscroll = nullptr;
    QToolButton* m_toolbar = nullptr;
    QMenu* m_menu = nullptr;
    ResultsHost* m_host = nullptr;
    bool m_hostFixed = false;
    int m_paneCount = 1;
    int m_activePane = 0;
    bool m_isRefreshingDetails = false;
    int m_zareZavMode = 1;
    int m_frameTop = 0, m_frameWidth = 0, m_frameHeight = 0; // twips

    Pane* LoadPane(int index);
    void UnloadPane(int index);
    ucEditFlex* ActiveGrid() const;
    void ArrangePanes(bool focusLast, int paneHeight);
    void LayoutPanes();
    void PlaceFrame();
    void PlaceScrollBarAndToolbar(int frameHeight);
    void RunActivePane();
    void RefreshDetails(int a);
    void EnableAllPanes();
    void OnPaneRowChange(int i);
    // From the error position up to the next blank, tab or line feed.
    void SelectErrorToken(rtCM* editor, int position);
    void ShowPaneScrollBars(int i);
    void HidePaneScrollBars(int i);
    void ConnectGrid(int i);
    int PaneOf(QObject* o) const;
};
