#pragma once

#include "objects/PanelQuery.h"
#include "ora/OraPtr.h"
#include "schema/AlterScriptRunner.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class WorkerThread;

// Runs a script's statements on the session's worker, one after the other, while the
// window stays live: each new part of the log is handed to show on the window's thread as
// the run goes, never the whole log again. Parts that arrive within one display interval are
// shown together: a window repainted after every short statement would cost more than the
// statements themselves.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    // A worker of the opener's session, or none: the runner then keeps one of its own.
    BatchRunner(WorkerThread* sessionWorker, QObject* parent = nullptr);
    ~BatchRunner() override;

    WorkerThread& Worker();
    bool Running() const { return m_running; }
    // The running statement ends the run; the rest is not sent.
    void RequestStop() { m_stop = true; }

    // The pieces run with the policy, each sent with the statement options (2: a server
    // error raises, 0: it is only reported); show gets each new part of the log. The
    // policy's afterFailure runs on the worker, where it may query the database. A failure
    // that is not the server's (the call itself raised) ends the run; Raised() then tells it.
    AlterScriptRunner::Result Run(const OraDatabasePtr& db, const QStringList& pieces, AlterScriptRunner::Policy policy,
                                  std::function<void(const QString&)> show, int options = 2);
    // The failure that ended the last run without the server's word; "" for none.
    QString Raised() const { return m_raised; }

    // One statement on the calling thread: "" when it ran, else the server's text (a
    // success with the server's warning, ORA-24344, is a failure), or the failure's own,
    // which raised (when given) also receives.
    static QString Execute(const OraDatabasePtr& db, const QString& statement, int options = 2, QString* raised = nullptr);
    // A query's rows as display text on the calling thread, the binds set first; false with
    // the server's text in error when it failed.
    static bool Rows(const OraDatabasePtr& db, const PanelQuery& query, QVector<QStringList>& rows, QString& error);

private:
    // The longest a logged part waits to be shown while the run goes on.
    static constexpr int kShowIntervalMs = 40;

    void Flush();
    // Flush now, or once the display interval since the last one has passed.
    void FlushSoon();

    WorkerThread* m_borrowed = nullptr;
    std::unique_ptr<WorkerThread> m_own;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    QString m_raised; // written by the worker, read once it has ended
    // what the worker has logged and the window not shown yet
    QMutex m_mutex;
    QString m_pending;
    bool m_flushPosted = false;
    QElapsedTimer m_lastFlush; // the window's thread only
    std::function<void(const QString&)> m_show;
};
