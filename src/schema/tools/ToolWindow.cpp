#include "schema/tools/ToolWindow.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "common/RunBreaker.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/InputHold.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

struct ToolWindow::Latest {
    std::mutex mutex;
    std::map<int, quint64> tokens;
    quint64 Next(int kind)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return ++tokens[kind];
    }
    bool Is(int kind, quint64 token)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return tokens[kind] == token;
    }
};

ToolWindow::ToolWindow(const QString& caption, QWidget* parent)
    : QWidget(parent), m_worker(std::make_unique<WorkerThread>()), m_latest(std::make_shared<Latest>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFocusPolicy(Qt::ClickFocus);
}

ToolWindow::~ToolWindow()
{
    // Nothing is waited for: what waits is dropped, and what runs holds nothing of the window;
    // it is broken off from a thread of its own until it has ended (a call broken before it
    // reached the server would run on), and the worker ends on its own after it.
    SessionQueue& queue = m_worker->Queue();
    queue.Cancel(this);
    RunBreaker::Until(m_broken ? m_broken : oraDatabase, m_worker->SharedQueue(), queue.LastToken());
    m_worker->EndOnItsOwn();
    m_worker.reset();
}

QString ToolWindow::Loaddb(const QString& server, const QString& user, const QString& pass)
{
    return OpenOwnSession(server, user.toUpper(), pass);
}

QString ToolWindow::ReLoaddb(const QString& server, const QString& user, const QString& pass)
{
    // A query under way, and those asked before the reconnect, end on the old session, which
    // they hold until then; every query asked afterwards runs on the new one.
    const OraDatabasePtr old = oraDatabase;
    return ReplaceSession(server, user.toUpper(), pass, [&] {
        if (old && !SharesDatabase())
            ClearParameters(old);
    });
}

QString ToolWindow::reConnect()
{
    if (!QueryReconnect())
        return QStringLiteral("CANCEL");
    const QString result = PromptReconnect();
    if (result.isEmpty()) {
        DialogOpeners::RefreshChildCaption(QString::number(fidx), username + QLatin1Char('@') + servername);
        ColorThemes::ApplyFormColor(this);
    }
    return result;
}

void ToolWindow::Say(const QString& text)
{
    if (!m_closeWhenIdle && !m_closed)
        Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

QString ToolWindow::RunningText() { return QStringLiteral("Query is running, please wait."); }

QString ToolWindow::FailureText(const OraDatabasePtr& db, const std::exception& e)
{
    if (db) {
        const QString server = db->LastServerErrText();
        if (!server.isEmpty())
            return server;
    }
    return OraError::TextOf(e);
}

bool ToolWindow::BeginCall()
{
    if (m_closeWhenIdle || m_closed)
        return false;
    if (m_calls++ == 0) {
        LockObject(true);
        emit BusyChanged(true);
    }
    return true;
}

void ToolWindow::EndCall()
{
    if (--m_calls > 0)
        return;
    LockObject(false);
    emit BusyChanged(false);
    // From the event loop: the caller of the broken call still runs on this window's stack.
    if (m_closeWhenIdle)
        QTimer::singleShot(0, this, [this] { Frame()->close(); });
}

QWidget* ToolWindow::Frame()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget*>(sub) : this;
}

QString ToolWindow::RunOnSession(const std::function<void(const OraDatabasePtr&)>& work)
{
    const OraDatabasePtr db = oraDatabase;
    if (!db)
        return QStringLiteral("Not connected.");
    if (!BeginCall())
        return RunningText();
    QString failure;
    bool waited = false;
    {
        // What the user does to the window meanwhile is held and done after the call, so
        // nothing re-enters the code that waits here.
        InputHold hold(Frame());
        ++m_waiting;
        waited = m_worker->Run([&] {
            try {
                work(db);
            } catch (const std::exception& e) {
                // A server failure raises with the server's own text; the database's last error
                // may be another job's.
                failure = OraError::TextOf(e);
            }
        });
        --m_waiting;
    }
    if (!waited)
        return RunningText();
    EndCall();
    return failure;
}

void ToolWindow::RunOnSession(std::function<void(const OraDatabasePtr&)> work, std::function<void(const QString&)> done,
                              int kind)
{
    const OraDatabasePtr db = oraDatabase;
    if (!db) {
        if (done)
            done(QStringLiteral("Not connected."));
        return;
    }
    if (!BeginCall())
        return;
    const quint64 token = kind != 0 ? m_latest->Next(kind) : 0;
    // The work holds nothing of the window: it may end after the window has gone. Every
    // request keeps its place in the queue, so that the lock ends with the last one; one
    // superseded before its turn runs nothing.
    auto failure = std::make_shared<QString>();
    m_worker->Queue().Post(
        this,
        [db, work = std::move(work), failure, latest = m_latest, kind, token] {
            if (kind != 0 && !latest->Is(kind, token))
                return;
            try {
                work(db);
            } catch (const std::exception& e) {
                *failure = OraError::TextOf(e);
            }
        },
        [this, failure, done = std::move(done), kind, token] {
            EndCall();
            if (kind != 0 && !m_latest->Is(kind, token))
                return;
            if (done)
                done(*failure);
        });
}

void ToolWindow::Supersede(int kind)
{
    if (kind != 0)
        m_latest->Next(kind);
}

void ToolWindow::Fetch(const PanelQuery& query, std::function<void(const QString&, const PanelFetch&)> done, int kind)
{
    // The statement and its binds are made on the worker: the session may be held meanwhile.
    auto read = std::make_shared<PanelFetch>();
    RunOnSession([query, read](const OraDatabasePtr& db) { *read = FetchChain::OnWorker(db, query); },
                 [read, done = std::move(done)](const QString& failure) {
                     if (done)
                         done(!failure.isEmpty() ? failure : read->ok ? QString() : read->error, *read);
                 });
}

void ToolWindow::SetWorkingControls(const QList<QWidget*>& controls)
{
    m_working.clear();
    for (QWidget* w : controls)
        m_working.append(w);
}

void ToolWindow::LockObject(bool lock)
{
    // A disabled control hands its focus on down the focus chain, which may lead into another
    // window of the main window and make that one active: the window holds it meanwhile.
    // A control that stays enabled (the search text) keeps its focus, so typing goes on.
    if (lock) {
        QWidget* focused = QApplication::focusWidget();
        const bool locked = focused && std::any_of(m_working.begin(), m_working.end(), [focused](const QPointer<QWidget>& w) {
                                return w && (w == focused || w->isAncestorOf(focused));
                            });
        if (locked && isAncestorOf(focused)) {
            m_focused = focused;
            setFocus(Qt::OtherFocusReason);
        }
    }
    for (const QPointer<QWidget>& w : m_working)
        if (w)
            w->setEnabled(!lock);
    if (!lock && m_focused) {
        if (m_focused->isEnabled() && hasFocus())
            m_focused->setFocus(Qt::OtherFocusReason);
        m_focused.clear();
    }
}

void ToolWindow::closeEvent(QCloseEvent* e)
{
    if (Busy() && !m_closeWhenIdle) {
        // The window goes at once: its waiting requests are dropped and the running one is
        // broken off.
        m_closeWhenIdle = true;
        m_broken = oraDatabase;
        m_worker->Queue().Cancel(this);
        // the done parts of the dropped requests never come: only the callers waiting here end
        m_calls = m_waiting;
        if (oraDatabase)
            oraDatabase->CancelOn(m_worker->Queue().ThreadId());
    }
    if (m_waiting > 0) {
        // The code waiting for a call runs on this window: it is torn down once that returns.
        Frame()->hide();
        e->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        MainWindowHost* host = MainWindowHost::Get();
        if (host && fidx > 0)
            host->DelTab(QString::number(fidx));
        if (host)
            host->ResetButtons();
        if (!SharesDatabase())
            ClearParameters(oraDatabase);
        m_dynaset.reset();
        oraSession.reset();
        oraDatabase.reset();
    }
    e->accept();
}

void ToolWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}
