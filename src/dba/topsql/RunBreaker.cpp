#include "dba/topsql/RunBreaker.h"

#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/SessionQueue.h"

#include <QObject>
#include <QTimer>

void RunBreaker::Until(QObject* context, const OraDatabasePtr& db, SessionQueue& queue, quint64 token)
{
    if (!db || !token || queue.AllEndedUpTo(token))
        return;
    const std::thread::id worker = queue.ThreadId();
    SessionQueue* q = &queue;
    auto* again = new QTimer(context);
    again->setInterval(20);
    const auto breakOff = [db, worker, q, token, again] {
        if (q->AllEndedUpTo(token)) {
            again->stop();
            again->deleteLater();
            return;
        }
        // Asked again while the session cannot change hands: once these requests have ended
        // the statement running is the next request's, which is left alone.
        db->Session()->CallMutex().WhileHeldBy(worker, [&] {
            if (!q->AllEndedUpTo(token))
                db->Cancel();
        });
    };
    QObject::connect(again, &QTimer::timeout, context, breakOff);
    breakOff();
    again->start();
}
