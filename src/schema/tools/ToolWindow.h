#pragma once

#include "common/ChildWindow.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class WorkerThread;
struct PanelQuery;
struct PanelFetch;

// What the tool windows (object search, recycle bin, system parameters, storage) share: a
// session of their own that the logon hands over, the window's result set, and one query
// at a time on the session's worker while the window stays live, with the working controls
// locked meanwhile. Activation sets the main window's commands; closing removes the
// window-list entry, resets the commands, clears the binds and lets the session go.
class ToolWindow : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // caption: the window's caption until the main window numbers it.
    explicit ToolWindow(const QString& caption, QWidget* parent = nullptr);
    ~ToolWindow() override;

    // --- ChildWindow ------------------------------------------------------------------------
    QWidget* Form() override { return this; }
    // Opens the window's first session: empty, or "Action Failed due to : " + error.
    QString Loaddb(const QString& server, const QString& user, const QString& pass) override;
    // A new session that becomes the window's own once open (the running call ends first):
    // empty, or the error; the old one stays on failure.
    QString ReLoaddb(const QString& server, const QString& user, const QString& pass) override;
    // Asks for new credentials through the logon window; the caption follows the new user and
    // server. Lists keep the rows of the old session until refreshed.
    QString reConnect() override;
    OraDynasetPtr sqldynaset() const override { return m_dynaset; }

    // A dictionary query with its binds, every row as display text and a CLOB in full, queued
    // as the queued RunOnSession runs it: done gets "" or what failed, and the read. The
    // window's result set stays as it was.
    void Fetch(const PanelQuery& query, std::function<void(const QString& failure, const PanelFetch& read)> done,
               int kind = 0);
    // Any database work on the session's worker, the window live and the working controls
    // locked: "" when it ran through, else the server's text (else the failure's
    // description). work gets the window's database and must not touch widgets.
    QString RunOnSession(const std::function<void(const OraDatabasePtr&)>& work);
    // The same without waiting: work is queued behind what the window asked for before and
    // done gets "" or what failed on the window's thread once it has ended; the working
    // controls stay locked until the last request has ended. A window closed meanwhile
    // breaks the running request and drops the rest, done parts included. A kind other than 0
    // (the window's own numbering): only the latest request of that kind matters, so one
    // still waiting when a newer one comes does not run, and the done part of one superseded
    // while it ran is dropped.
    void RunOnSession(std::function<void(const OraDatabasePtr&)> work, std::function<void(const QString&)> done,
                      int kind = 0);
    // What was asked of that kind so far is superseded: its waiting work does not run and no
    // answer of it arrives.
    void Supersede(int kind);
    // True while a call of this window waits or runs on the worker.
    bool Busy() const { return m_calls > 0; }
    WorkerThread& Worker() { return *m_worker; }

    // Enables (false) or disables (true) the working controls.
    virtual void LockObject(bool lock);

    // What to show for a failure on db: its last server text when it has one, else the
    // failure's own description.
    static QString FailureText(const OraDatabasePtr& db, const std::exception& e);

    // What a busy window answers a reconnect or a second call with.
    static QString RunningText();
    // A failure of the window's work in a message box; none once the window is closing, where
    // the failure is the broken call of the close.
    void Say(const QString& text);

signals:
    // A call on the worker started (true) or ended (false).
    void BusyChanged(bool busy);

protected:
    // A result set opened otherwise (with RunOnSession) as the window's own.
    void SetResultSet(const OraDynasetPtr& rows) { m_dynaset = rows; }
    // The controls LockObject disables.
    void SetWorkingControls(const QList<QWidget*>& controls);

    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // A call starts: false (and nothing locked) once the window closes.
    bool BeginCall();
    void EndCall();
    // The window's MDI frame, or the window itself when it has none.
    QWidget* Frame();

    std::unique_ptr<WorkerThread> m_worker;
    OraDynasetPtr m_dynaset;
    QList<QPointer<QWidget>> m_working;
    QPointer<QWidget> m_focused; // the control that had the focus when the controls were locked
    int m_calls = 0;     // requests of the window waiting or running on the worker
    int m_waiting = 0;   // of them, those whose caller waits on this window's stack
    bool m_closed = false;
    bool m_closeWhenIdle = false; // closed while a call ran: the call was broken off
    OraDatabasePtr m_broken;      // the database of a call broken by the close
    // The latest request of each kind, read by the worker as its turn comes.
    struct Latest;
    std::shared_ptr<Latest> m_latest;
};
