#pragma once

#include "common/ListViewSortIcon.h"
#include "companion/CompanionConnection.h"

#include <QMainWindow>

#include <memory>

class CompanionCommandLine;
class KeyedToolbar;
class QFrame;
class QLabel;
class QTabBar;
class QTextDocument;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPageView;
class ReportParameterPanel;

// Sondrel's one working window: logs on from its command line or the logon window, lists
// the built-in reports under their tabs, shows the chosen report's parameter fields and
// shows, saves, prints and previews a report page. Every connect and statement runs on the
// window's worker; while one runs, clicks, tab changes and commands are ignored and
// closing is refused.
class frmReport : public QMainWindow, public CompanionConnection {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    QWidget* Form() override { return this; }

    // The start-up. False when the program is to end (the logon window was cancelled).
    bool Load(const CompanionCommandLine& commandLine);

    // Opens sql on the window's database into sqldynaset; raises the program's error with
    // the server's text.
    QString GetRecordSet(const QString& sql, int flag = 0);
    // A failure is not reported: the window goes on without a session.
    void ConnectCurrent() override;

    // The reports of a tab, sorted by name.
    void LoadReportList(int tab);
    // Prepares the parameter panel of a report; a failure is shown and leaves no report chosen.
    void LoadReport(const QString& lTitle, const QString& lRpt);
    // No report chosen, as after a failed load: empty panel, no selection, the connection's caption.
    void ChooseNoReport();
    // The first column of every row of a query; a failing query gives the rows read so far.
    QStringList FillComboFromQuery(const QString& query);

    // Run: binds the parameters here, then the statements and the page on the worker while
    // the window stays live; a window without a session first connects with the kept
    // credentials.
    void cmdRunClick();
    // Writes the page of rpt with the bound parameters, shows it and closes the session; a
    // failure is shown in a message box instead. Every run ends without a session.
    void PrintReport();

    // Shows the loading box until the page is shown.
    void ShowLoading();
    // Shows the current page file in the browser over the whole window: its first rows at
    // once, the rest of a long table added while the window goes on.
    void ShowWeb();
    // Whether the page shown is whole in the browser yet.
    bool PageWhole() const;
    // The page shown, as one document for the printer.
    std::unique_ptr<QTextDocument> PrintedPage() const;
    // Makes path the current page and shows it.
    void ShowPage(const QString& path);
    // Deletes the current page file.
    void DeleteFile();
    QString PageFile() const { return m_pageFile; }

    // "reconnect", "select", "save", "print", "preview".
    void ToolbarClick(const QString& key);
    void ListClick(QTreeWidgetItem* item);
    void ColumnClick(int column);
    void TabClick(int index);
    // Save: a file chosen in the save dialog (the report's name proposed), asked about
    // before it replaces one, becomes a copy of the page.
    void SavePage();
    // The proposed file name of a saved page.
    static QString SaveName(const QString& title);

    // True from the start of a run until its page is shown or it fails.
    bool Running() const { return m_running || m_worker.Busy(); }
    int MajorVersion() const { return m_majorVersion; }

    QString RptTitle;
    QString rpt;
    int VarCount() const;

    KeyedToolbar* Toolbar1;
    QFrame* fmAll;
    QTabBar* TabStrip1;
    QFrame* tabPage;
    QTreeWidget* ListView1;
    ReportParameterPanel* Frame1;
    QTextBrowser* WebBrowser1;
    QFrame* Picture1;
    QLabel* lbLoad;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildControls();
    void Layout();
    void SortList();
    void SizeColumns();
    // Each new session names the connection in the caption.
    void SessionOpened() override;
    void Unload();
    void EnableRun(bool on);
    // The session, its bound parameters and rows go; the credentials stay.
    void ReleaseSession();

    ListViewSort m_sort;
    ReportPageView* m_view = nullptr;
    QString m_pageFile;
    int m_majorVersion = 0;
    int m_tab = 0;
    bool m_running = false;
    // A report chosen while the last choice still reads its lists: chosen once that ends.
    QString m_pendingCode;
    bool m_unloaded = false;
};
