#pragma once

#include "objects/PanelFetch.h"
#include "ora/OraCall.h"
#include "ora/OraPtr.h"

#include <QString>
#include <QVector>

#include <functional>

class QObject;
class WorkerThread;

// The queries of one load, queued on the session's worker as one request and run there one
// after the other, so that nothing asked meanwhile lands between them; the first failure ends
// the run. A load of the same owner and kind asked again while one waits takes its place, and
// the answer of a load superseded while it ran is dropped. Each query's binds are taken when
// it is added, on the window's thread.
class FetchChain {
public:
    explicit FetchChain(OraDatabasePtr db);

    // fallback runs in the query's place when it fails with an error that starts with
    // fallbackOn (a column an older server lacks).
    void Add(const PanelQuery& query, const PanelQuery& fallback = {}, const QString& fallbackOn = {});
    // Every query runs, also after one that failed.
    void KeepGoing() { m_keepGoing = true; }

    // done gets one fetch per query that ran, the failing one last, on the owner's thread once
    // the load is back; never when the owner has gone or the load was superseded or
    // cancelled. kind 0: every load runs and answers. The token names the request.
    quint64 Post(WorkerThread& worker, QObject* owner, int kind, std::function<void(const QVector<PanelFetch>&)> done);

    // One query read on the worker, inside a request's work: its binds go with the call and
    // the database's own stay untouched; the outcome is not kept as the database's last error.
    static PanelFetch OnWorker(const OraDatabasePtr& db, const PanelQuery& query);

private:
    struct Step {
        OraCall call;
        OraCall fallback;
        QString fallbackOn;
        bool hasFallback = false;
        QString error; // a bind that could not be set: the step fails without running
    };
    OraDatabasePtr m_db;
    QVector<Step> m_steps;
    bool m_keepGoing = false;
};
