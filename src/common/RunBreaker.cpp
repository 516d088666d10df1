#include "common/RunBreaker.h"

#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/OutlivingThreads.h"
#include "platform/SessionQueue.h"

#include <chrono>
#include <thread>

void RunBreaker::Until(const OraDatabasePtr& db, const std::shared_ptr<SessionQueue>& queue, quint64 token)
{
    if (!db || !queue || !token || queue->AllEndedUpTo(token))
        return;
    const std::thread::id worker = queue->ThreadId();
    // Held weakly: what the requests run on is theirs to hold, and lets go of the session when
    // they end, not when the next break would have been sent.
    const std::weak_ptr<OraSession> session = db->Session();
    const std::weak_ptr<OraDatabase> database = db;
    const auto breakOff = [session, database, worker, queue, token] {
        const OraSessionPtr s = session.lock();
        if (!s)
            return;
        // Asked again while the session cannot change hands: once these requests have ended
        // the statement running is the next request's, which is left alone.
        s->CallMutex().WhileHeldBy(worker, [&] {
            if (queue->AllEndedUpTo(token))
                return;
            if (const OraDatabasePtr d = database.lock())
                d->Cancel();
        });
    };
    breakOff();
    if (queue->AllEndedUpTo(token))
        return;
    // Off the window's thread: the window may go before the requests have ended.
    OutlivingThreads::Start([breakOff, queue, token] {
        while (!queue->AllEndedUpTo(token)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            breakOff();
        }
    });
}
