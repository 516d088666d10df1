#pragma once

#include "dba/sessdetail/SessionDetailTabs.h"
#include "dba/sessions/SessionDetailPanel.h"
#include "ora/OraPtr.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class QStackedLayout;
class QTabBar;
class WorkerThread;
class ucMyGrid;
class ucSQLDetails;
class ucSessDetails;

// The lower half of the session window: one session on a strip of tabs. The session panel
// shows the sampled views, the SQL details panel the statement the session runs now, and one
// grid the result of the selected tab's query over the dynamic performance views. Every
// refresh takes a sample of the session and reads only the selected tab, on the frame's
// worker, with the tab strip disabled; a pick or refresh asked for meanwhile takes the place
// of the one still waiting, and the running one's result is dropped when it is superseded.
class ucSessionDetailFrame : public QWidget, public SessionDetailPanel {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucSessionDetailFrame(QWidget* parent = nullptr);
    ~ucSessionDetailFrame() override;

    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    int ColorIndex = -1;
    QString password, username, servername;

    // SessionDetailPanel
    QWidget* Widget() override { return this; }
    void InitControl(const OraSessionPtr& session, const OraDatabasePtr& db, const QString& user, int colorIndex,
                     const QString& server, const QString& password) override;
    void RefreshDetails(qint32 sid, qint32 serial) override;
    void SetTimeOpt(const QString& option) override;
    void ResetConnection(const OraDatabasePtr& db, const QString& user) override;
    void CancelWork() override;

    // The strip, the grid and the panels, for the colour walk.
    QList<QWidget*> GetControls() const;
    void RefreshWithLastSID();
    // The user picks a tab by its caption.
    void SelectTab(const QString& caption);
    bool IsBusy() const;
    // Runs the event loop until no refresh runs (a minute at the most).
    void WaitUntilIdle();

    QTabBar* TabStrip1() const { return m_tabs; }
    ucMyGrid* MSFlexGrid2() const { return m_grid; }
    ucSessDetails* ucSessDetails1() const { return m_panel; }
    ucSQLDetails* ucSQLDetails1() const { return m_sqlDetails; }
    qint32 LastSID() const { return m_lastSid; }
    // The statement the grid's ">>" opens on the open-cursor tab: the row's ADDRESS.
    void OpenCursorStatement();

    static void Register();

private:
    const SessionDetailTabs::Tab* Selected() const;
    void ShowTab(const SessionDetailTabs::Tab& tab);
    void RunGridTab(const SessionDetailTabs::Tab& tab, qint32 sid);
    void ShowCurrentSQL();
    // The address read for Current SQL, in the SQL details panel; or the failure.
    void ShowAddress(const QString& error, const QString& address);
    void CreateSQLDetailsPanel();
    void Finish();
    void Message(const QString& text);

    std::unique_ptr<WorkerThread> m_worker;
    QTabBar* m_tabs = nullptr;
    QStackedLayout* m_pages = nullptr;
    ucMyGrid* m_grid = nullptr;
    QWidget* m_noSql = nullptr;
    ucSessDetails* m_panel = nullptr;
    ucSQLDetails* m_sqlDetails = nullptr;
    QVector<const SessionDetailTabs::Tab*> m_shown; // the strip's tabs in order
    qint32 m_lastSid = 0;
    bool m_busy = false;
    QString m_request; // the SID and tab on their way
};
