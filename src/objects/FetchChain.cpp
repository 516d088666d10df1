#include "objects/FetchChain.h"

#include "common/BindParameters.h"
#include "ora/OraDatabase.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <memory>

FetchChain::FetchChain(OraDatabasePtr db) : m_db(std::move(db)) {}

void FetchChain::Add(const PanelQuery& query, const PanelQuery& fallback, const QString& fallbackOn)
{
    Step s;
    if (!m_db) {
        m_steps << s;
        return;
    }
    // the database's binds are the window's: set here, on its thread; each call keeps copies
    const auto callFor = [this, &s](const PanelQuery& q, OraCall& call) {
        try {
            for (const auto& b : q.binds)
                RebindParameter(m_db, b.first, OraValue(b.second), 1);
            call = m_db->CallFor(q.sql);
        } catch (const OraError& e) {
            s.error = e.Description();
        }
    };
    callFor(query, s.call);
    if (!fallback.sql.isEmpty() && s.error.isEmpty()) {
        callFor(fallback, s.fallback);
        s.fallbackOn = fallbackOn;
        s.hasFallback = true;
    }
    m_steps << s;
}

quint64 FetchChain::Post(WorkerThread& worker, QObject* owner, int kind, std::function<void(const QVector<PanelFetch>&)> done)
{
    struct State {
        QVector<Step> steps;
        QVector<PanelFetch> fetches;
        QVector<const OraCall*> ran; // the call whose outcome each fetch carries
    };
    auto state = std::make_shared<State>();
    state->steps = m_steps;
    const OraDatabasePtr db = m_db;
    SessionQueue::Request r;
    r.owner = owner;
    r.kind = kind;
    r.work = [db, state, keepGoing = m_keepGoing] {
        for (Step& s : state->steps) {
            PanelFetch f;
            const OraCall* used = nullptr;
            if (!db) {
            } else if (!s.error.isEmpty()) {
                f.error = s.error;
            } else {
                PanelFetch::Read(db, s.call, f, nullptr);
                used = &s.call;
                if (!f.ok && s.hasFallback && f.error.startsWith(s.fallbackOn)) {
                    f = PanelFetch();
                    PanelFetch::Read(db, s.fallback, f, nullptr);
                    used = &s.fallback;
                }
            }
            state->fetches << f;
            state->ran << used;
            if (!f.ok && !keepGoing)
                return;
        }
    };
    // breaks the statement of this worker alone, never another window's on the session
    const std::thread::id thread = worker.Queue().ThreadId();
    r.interrupt = [db, thread] {
        if (db)
            db->CancelOn(thread);
    };
    r.done = [db, state, done = std::move(done)] {
        for (int i = 0; i < state->fetches.size(); ++i) {
            PanelFetch& f = state->fetches[i];
            f.ran = db != nullptr;
            if (db && state->ran[i])
                PanelFetch::Keep(db, *state->ran[i], f);
        }
        done(state->fetches);
    };
    return worker.Queue().Post(std::move(r));
}

PanelFetch FetchChain::OnWorker(const OraDatabasePtr& db, const PanelQuery& query)
{
    PanelFetch f;
    if (!db)
        return f;
    OraCall call(query.sql);
    for (const auto& b : query.binds)
        call.Bind(b.first, OraValue(b.second), 1);
    PanelFetch::Read(db, call, f, nullptr);
    f.ran = true;
    f.serverErr = call.ServerErr();
    f.errorPos = call.ServerErrPos();
    if (!f.ok && !call.ServerErrText().isEmpty())
        f.error = call.ServerErrText();
    return f;
}
