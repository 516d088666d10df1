#pragma once

#include "sql/logview/LogSearch.h"

#include <QWidget>

class KeyedToolbar;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class rtCM;
class ucMyGrid;

// The execution log viewer's one control: the log files of the program folder's "logs",
// a read-only preview of one, a search over the records of the selected (or all) files
// by up to five field filters, and deleting files. It never writes a log file.
class ucLog : public QWidget {
    Q_OBJECT
public:
    explicit ucLog(QWidget* parent = nullptr);

    void InitControl();

    // --- what the user does, by name -------------------------------------------------------
    void LoadLogList();
    void ShowLogFile(const QString& path = QString());
    void DeleteSelectedLogs();
    void Search();
    void Stop() { m_stop = true; }
    void SortByColumn(int col);
    void GoToRecord(int row);
    void SetFindDown(bool down);
    void LayoutControls();
    // Drags a splitter by an offset in twips, as the mouse does; double-click collapses.
    void DragVertical(int dx);
    void DragHorizontal(int dy);
    void CollapseLeft();

    QString CurrentFile() const { return m_currentFile; }
    const QVector<LogSearch::Row>& Rows() const { return m_rows; }
    bool IsSearching() const { return m_searching; }

    KeyedToolbar* Toolbar1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    rtCM* rtCM1 = nullptr;
    QFrame* fmSearch = nullptr;
    QWidget* picInner = nullptr;
    QLabel* Label1[5] = {};
    QLineEdit* Text1[5] = {};
    QCheckBox* chkSelected = nullptr;
    QPushButton* cmdSearch = nullptr;
    QFrame* picSearch = nullptr;
    QPushButton* cmdStop = nullptr;
    QProgressBar* pbSearch = nullptr;
    QLabel* lbMatch = nullptr;
    QLabel* lvPos = nullptr;
    QLabel* lbSearching = nullptr;
    ucMyGrid* gridSearch = nullptr;
    QWidget* PictureV = nullptr;
    QWidget* Picture2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitResultGrid();
    // Writes the rows from that one on (counted from 0) into the grid.
    void FillGrid(int from = 0);
    void SearchLogFile(const QString& path, int limit, const QString& displayName);
    LogSearch::Filters CurrentFilters() const;
    bool FindDown() const;

    QString m_currentFile;
    QVector<LogSearch::Row> m_rows;
    QString m_sortTags[9];
    bool m_multiSelectKey = false;
    bool m_searching = false;
    bool m_stop = false;
    bool m_filling = false;
    int m_dragStart = 0;
};
