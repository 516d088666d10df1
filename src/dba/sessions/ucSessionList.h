#pragma once

#include "dba/sessions/SessionListFill.h"
#include "dba/sessions/SessionListQuery.h"
#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class PopupMenu;
class QComboBox;
class QLabel;
class QPainter;
class QTimer;
class WaitCursor;
class WorkerThread;
class ucMyGrid3;

// The session list of the session window: the instance's user sessions as the general list
// or by one activity figure, with an icon per session (locking, running, idle), the counts
// of the three, value bars, grouping (in summary mode by its "Group By:" choice), the
// filter, an automatic refresh and the commands of the host's toolbar and its own menu.
// A refresh composes its query here and runs it with every row read on a worker; the grid
// is filled when the worker is done. A request meanwhile is dropped, unless it asks for
// another list (tab, filter, grouping), which then runs once the running one ends; kill and
// trace run on the worker too, behind the running refresh. The server's version and the
// user's right are read on the worker as well, and a refresh waits for them. While a refresh
// waits, for the list's own work or for the session another statement holds, a line above
// the grid says so.
class ucSessionList : public QWidget {
    Q_OBJECT
public:
    explicit ucSessionList(QWidget* parent = nullptr);
    ~ucSessionList() override;

    OraDatabasePtr oraDatabase;

    void Refresh();
    // interval in milliseconds; target "Header" for the list, anything else for the host's details.
    void AutoRefresh(const QString& interval, const QString& target);
    void Toolbar1_ButtonClick(const QString& key);
    // The current row's SID and SERIAL#; -1 without a session row.
    qint32 GetSID() const;
    qint32 GetSerial() const;
    void ResetConnection(const OraDatabasePtr& db, const QString& user);
    void Enable(bool on);
    QString sid() const;
    QString Serial() const;
    // Reads the server's version and the user's right to read the session views, behind the
    // window; a refresh asked for meanwhile runs once they are back.
    void InitControl(const QString& user);
    QList<QWidget*> GetControls() const;
    void ChangeGroupDropDown();
    bool ShowSummary() const { return m_summary; }
    void SetShowSummary(bool on);

    // The context menu at a point of the grid (twips), as a right click there opens it.
    void ShowMenu(double x, double y);
    // Whether a refresh runs; for tests, the wait for it, for the version and right being
    // read and for the commands and the refresh queued behind them (events keep running).
    bool IsRefreshing() const;
    bool IsBusy() const;
    void WaitUntilIdle();
    // The running list query is broken off and its rows dropped (the connection changes or
    // the automatic refresh stops); a command of the user's runs to its end.
    void BreakOffRefresh();
    // The window closes: what waits is dropped, what runs is broken off without a wait for
    // it, and nothing more comes back to the list.
    void Shut();

    bool CanViewSessions() const { return m_canViewSessions; }
    bool ShowTotals() const { return m_showTotals; }
    QString FilterText() const { return m_filterText; }
    int BarColumn() const { return m_barColumn; }
    double ValueSum() const { return m_valueSum; }
    double ValueMax() const { return m_valueMax; }
    ucMyGrid3* Grid() const { return ucMyGrid; }
    // What a refresh waits for; hidden once it has started or was dropped.
    QLabel* WaitingLabel() const { return lbWaiting; }
    QComboBox* GroupCombo() const { return cmbGroup; }
    QTimer* Timer() const { return Timer1; }
    WorkerThread* Worker() const { return m_worker.get(); }

    // Draws a cell's bar (the grid's DrawMyImage); public for the benchmark.
    void DrawCell(int row, int col, QPainter* p, int x, int y, int w, int h, bool& noText, int& rightIndent);

signals:
    void ClickSession(const QString& pSid, const QString& pSerial);
    void AutoRefreshDetail(int pSec);
    void SetTimeOpt(const QString& pStr);
    void GetRefreshType(QString& pRefreshKey);
    void UpdateSessionStatus(const QString& active, const QString& idle, const QString& locked);
    // Every permitted refresh ends with it, also when the query failed.
    void Refreshed();
    // A question or the filter dialog is open (true) or closed again: the host's timer
    // stops meanwhile, as the list's own does.
    void ModalOpen(bool open);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Run;
    struct Command;
    struct Init;

    QString AskRefreshType();
    SessionListQuery::Text Compose(const QString& kind) const;
    // What a refresh lists: its query with the values, the layout and grouping; and what a
    // refresh now would list.
    QString Choice(const QString& kind, const SessionListQuery::Text& text) const;
    QString CurrentChoice();
    void FinishRefresh();
    // Shows whether a refresh waits.
    void ShowWaiting();
    void FinishCommand();
    void StartNext();
    void ReportDrawFailure(const QString& description);
    void Apply(const SessionListFill::Grid& g);
    void LayoutControls();
    // Message boxes with the timers stopped; the answer.
    int Ask(const QString& text, int buttons, const QString& title = QString());
    void NoPrivilege();
    void KillSelectedSession(qint32 sid, qint32 serial);
    void SetSessionTrace(qint32 sid, qint32 serial, bool on);
    void ShowSessionFilter();
    void CopySessionInfo();
    void CopyAllSessions();
    // Runs a statement of a command on the worker, behind a running refresh; the server's
    // answer is shown when it is done.
    void RunCommand(const QString& sql);
    void PostedOn(const OraDatabasePtr& db);
    void PauseTimer();
    void ResumeTimer();
    double GroupSum(int heading) const;

    QLabel* lbGroup = nullptr;
    QComboBox* cmbGroup = nullptr;
    QLabel* lbWaiting = nullptr;
    ucMyGrid3* ucMyGrid = nullptr;
    QTimer* Timer1 = nullptr;
    std::unique_ptr<WorkerThread> m_worker;
    // Shared with the work, which may end after the list has gone.
    std::shared_ptr<Run> m_run;         // the refresh on the worker
    quint64 m_runToken = 0;
    std::shared_ptr<Command> m_command; // the command on the worker
    std::vector<std::shared_ptr<Command>> m_queued; // commands waiting for the worker
    std::shared_ptr<Init> m_init;       // the version and right being read; the latest counts
    bool m_refreshDue = false;          // a refresh asked for another list meanwhile
    bool m_shut = false;
    // The connections work was posted on, for the break at the end; held weakly, as the work
    // holds what it runs on.
    std::vector<std::weak_ptr<OraDatabase>> m_postedOn;
    bool m_drawFailureShown = false;    // one message per fill, never from inside the painting
    std::unique_ptr<WaitCursor> m_wait;
    std::unique_ptr<PopupMenu> sessionMenu;

    bool m_canViewSessions = true;
    bool m_showTotals = true;
    bool m_summary = false;
    QString m_filterText;
    QString m_refreshKey;
    QString m_version;
    int m_groupListKind = 0;
    int m_autoInterval = 0; // the list's own refresh, ms; 0 off
    int m_modal = 0;
    bool m_timerPaused = false;
    SessionListFill m_fill;
    double m_valueSum = 0, m_valueMax = 0;
    int m_barColumn = 0;
};
