#pragma once

#include "companion/CompanionConnection.h"
#include "valuesearch/MatchingRowsLoader.h"

#include <QMainWindow>

#include <memory>

class CompanionCommandLine;
class FlexGrid;
class KeyedToolbar;
class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QProgressBar;
class SplitterBar;
class ValueSearchEngine;
class ucText;

// Fennrow's window: logs on, takes the search settings, runs the value search on a worker
// and lists each object with its count of matching rows; a click on an object shows its
// matching rows with the matching cells in yellow. The window never waits on the search
// or the row load: both report through queued signals.
class frmFennquest : public QMainWindow, public CompanionConnection {
    Q_OBJECT
public:
    explicit frmFennquest(QWidget* parent = nullptr);
    ~frmFennquest() override;

    QWidget* Form() override { return this; }

    // The start-up; false when the program is to end (logon cancelled or failed).
    bool Load(const CompanionCommandLine& commandLine);

    // Opens sql into sqldynaset: empty text, or the server's error text.
    QString GetRecordSet(const QString& sql, int flag = 0);
    // On success the caption names the new connection.
    QString reConnect() override;
    // The owner box: "<All>" and the users.
    void InitObject();
    void GetConnection(const QString& lServername, QString& lUsername, const QString& lPassword);
    // Fits the columns first to last (-1: all) to their texts, in each cell's font when asked.
    void HFG_AutosizeCols(FlexGrid* myGrid, QFont& measure, int lFirstCol, int lLastCol, bool bCheckFont);

    // Toolbar keys "search" and "stop".
    void ToolbarClick(const QString& key);
    void ResultListClick();
    void ResultListEnterCell();
    // A double click on the result list; header true when it was on the header row, at column.
    void ResultListDblClick(bool header, int column);
    void MarkCurrentRow();
    void RestoreMarkedRow();
    // The status bar panel (1 to 3) as the user clicked it.
    void PanelClick(int panel);
    QString PanelText(int panel) const;

    bool Searching() const { return bSearching; }
    // From the click on an object until its rows are in the grid.
    bool LoadingRows() const { return m_loadingRows; }
    int MarkedRow() const { return lMarkedRow; }
    int SplitterTop() const; // twips
    void SetSplitterTop(int twips);

    QString sUser;

    QGroupBox* frmSearch;
    QComboBox* cmbUser;
    QCheckBox* chkTable;
    QCheckBox* chkView;
    QComboBox* cmbMatch;
    ucText* txtSearch;
    KeyedToolbar* Toolbar2;
    QCheckBox* chkIgnoreError;
    QProgressBar* ProgressBar1;
    FlexGrid* MSFlexGrid1;
    SplitterBar* Picture2;
    FlexGrid* MSFlexGrid2;
    QLabel* Panels[3];

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Layout();
    // The logon's credentials are kept before the connect, which raises on failure.
    void ConnectLogon(const QString& server, const QString& user, const QString& pass) override;
    void ShowCaption();
    void LoadComboItems(QComboBox* combo, const QString& sql);
    void SetGridFixedCells(FlexGrid* grid, bool fixedColumns);
    void SetPanel(int panel, const QString& text);
    void RunValueSearch();
    void EndSearch(int outcome, const QString& error);
    void BrowseRecords(const QString& owner, const QString& object);
    void RowsOpened(const QStringList& fields);
    void RowsArrived(const std::shared_ptr<MatchingRowsLoader::Block>& block);
    void RowsFinished(bool ok, bool opened, qint64 loaded, const QString& error);
    void SplitterDown(float y);
    void SplitterMove(float y);
    void SplitterUp(float y);
    qint64 CellBack() const;
    void Unload();

    ValueSearchEngine* m_engine = nullptr;
    MatchingRowsLoader* m_loader = nullptr;
    bool bSearching = false;
    int bDragSplitter = 0;
    int m_splitterTop = 3300;
    int m_resultRows = 0;
    qint64 m_loadedRows = 0;
    bool m_loadingRows = false;
    int lMarkedRow = 0;
    quint32 vMarkedBackColor = 0xFFFFFFFFu;
    quint32 lMarkedForeColor = 0xFFFFFFFFu;
    QString sCurrentUser;
    bool m_unloaded = false;
};
