#include "objects/PanelFetch.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "objects/ObjOtherQueries.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <memory>

namespace {
// DDL and other long texts come as CLOBs: the whole text, not a marker.
QString Text(OraDynaset& dyn, int c, bool lobColumn)
{
    if (lobColumn) {
        const OraValue v = dyn.Fields()[c].Value();
        if (const auto lob = v.Lob(); lob && lob->IsClob())
            return lob->IsNull() ? QString() : lob->ReadAllText();
    }
    return GetFieldText(dyn, c);
}
} // namespace

PanelFetch PanelFetch::Run(WorkerThread& worker, const OraDatabasePtr& db, const PanelQuery& query)
{
    return Run(worker, db, query, nullptr);
}

PanelFetch PanelFetch::Run(WorkerThread& worker, const OraDatabasePtr& db, const PanelQuery& query,
                           const std::function<void(OraDynaset&)>& each)
{
    PanelFetch f;
    // the database's binds are the window's: set here, on its thread; the worker's statement
    // runs on copies, so a job queued before this one never sees them change
    if (!db)
        return f;
    try {
        for (const auto& b : query.binds)
            RebindParameter(db, b.first, OraValue(b.second), 1);
    } catch (const OraError& e) {
        f.ran = true;
        f.error = e.Description();
        return f;
    }
    // the worker's statement brings copies of the binds: other jobs share the database
    OraCall call = db->CallFor(query.sql);
    f.ran = worker.Run([&] { Read(db, call, f, each); });
    if (f.ran)
        Keep(db, call, f);
    return f;
}

void PanelFetch::Read(const OraDatabasePtr& db, OraCall& call, PanelFetch& f, const std::function<void(OraDynaset&)>& each)
{
    try {
        OraDynasetPtr dyn = db->CreateDynaset(call, 0);
        const int cols = dyn->Fields().Count();
        QVector<bool> lobs;
        for (int c = 0; c < cols; ++c) {
            f.fields << dyn->Fields()[c].Name();
            f.types << dyn->Fields()[c].OraIDataType();
            lobs << (dyn->Fields()[c].OraIDataType() == OraType::Clob);
        }
        while (!dyn->IsEOF() && each) {
            each(*dyn);
            dyn->MoveNext();
        }
        while (!dyn->IsEOF()) {
            QStringList row;
            for (int c = 0; c < cols; ++c)
                row << Text(*dyn, c, lobs[c]);
            f.rows << row;
            dyn->MoveNext();
        }
        f.ok = true;
    } catch (const OraError& e) {
        f.error = e.Description();
    } catch (const std::exception& e) {
        f.error = QString::fromLocal8Bit(e.what());
    }
}

void PanelFetch::Post(WorkerThread& worker, QObject* context, const OraDatabasePtr& db, const PanelQuery& query,
                      std::function<void(const PanelFetch&)> done, int kind)
{
    struct State {
        OraCall call;
        PanelFetch fetch;
    };
    auto state = std::make_shared<State>();
    if (db) {
        try {
            for (const auto& b : query.binds)
                RebindParameter(db, b.first, OraValue(b.second), 1);
            state->call = db->CallFor(query.sql);
        } catch (const OraError& e) {
            state->fetch.ran = true;
            state->fetch.error = e.Description();
        }
    }
    if (!db || state->fetch.ran) {
        // nothing to queue: the answer still comes back by itself, after the caller returns
        worker.Queue().Post(context, [] {}, [state, done = std::move(done)] { done(state->fetch); }, kind);
        return;
    }
    worker.Queue().Post(
        context, [db, state] { Read(db, state->call, state->fetch, nullptr); },
        [db, state, done = std::move(done)] {
            state->fetch.ran = true;
            Keep(db, state->call, state->fetch);
            done(state->fetch);
        },
        kind);
}

PanelFetch PanelFetch::Execute(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement)
{
    PanelFetch f;
    if (!db)
        return f;
    OraCall call = db->CallFor(statement);
    bool executed = false;
    f.ran = worker.Run([&] {
        try {
            db->ExecuteSQL(call);
            executed = true;
            f.ok = call.ServerErr() == 0;
        } catch (const OraError& e) {
            f.error = e.Description();
        } catch (const std::exception& e) {
            f.error = QString::fromLocal8Bit(e.what());
        }
    });
    if (f.ran) {
        // the statement as an object, for a Refresh of the caller's; it ran already
        if (executed)
            f.statementObject = std::make_shared<OraSqlStmt>(db, statement, 2);
        Keep(db, call, f);
    }
    return f;
}

PanelFetch PanelFetch::ExecuteInSchema(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement,
                                       const QString& schema)
{
    PanelFetch f;
    if (!db)
        return f;
    OraCall call = db->CallFor(statement);
    bool executed = false;
    f.ran = worker.Run([&] {
        const auto setSchema = [&db](const QString& s) {
            OraCall set(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + ObjOtherQueries::Quoted(s));
            db->ExecuteSQL(set);
        };
        QString before;
        try {
            OraCall current(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL"));
            OraDynasetPtr d = db->CreateDynaset(current, 0);
            before = d->IsEOF() ? QString() : GetFieldText(*d, 0);
            setSchema(schema);
        } catch (const OraError& e) {
            f.error = e.Description();
            call.SetOutcome(e, true);
            return;
        } catch (const std::exception& e) {
            f.error = QString::fromLocal8Bit(e.what());
            return;
        }
        try {
            db->ExecuteSQL(call);
            executed = true;
            f.ok = call.ServerErr() == 0;
        } catch (const OraError& e) {
            f.error = e.Description();
        } catch (const std::exception& e) {
            f.error = QString::fromLocal8Bit(e.what());
        }
        // the compile's own outcome is what the caller reports, not the schema's setting back
        try {
            if (!before.isEmpty())
                setSchema(before);
        } catch (const OraError& e) {
            if (f.error.isEmpty())
                f.error = e.Description();
            f.ok = false;
        }
    });
    if (f.ran) {
        if (executed)
            f.statementObject = std::make_shared<OraSqlStmt>(db, statement, 2);
        Keep(db, call, f);
    }
    return f;
}

void PanelFetch::Keep(const OraDatabasePtr& db, const OraCall& call, PanelFetch& f)
{
    // back on the window's thread: the statement's outcome is the database's last error, as
    // the window's callers read it
    db->KeepOutcomeOf(call);
    f.serverErr = call.ServerErr();
    f.errorPos = call.ServerErrPos();
    if (!f.ok && !call.ServerErrText().isEmpty())
        f.error = call.ServerErrText();
}

std::optional<QStringList> PanelFetch::FirstColumn() const
{
    if (!ok)
        return std::nullopt;
    QStringList values;
    values.reserve(rows.size());
    for (const QStringList& r : rows)
        values << r.value(0);
    return values;
}
