#include "ora/embedded/plsql/PlsqlForallBinds.h"

#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlHost.h"
#include "ora/embedded/plsql/PlsqlTriggers.h"

#include <QScopeGuard>

#include <sqlite3.h>

bool PlsqlForallBinds::Run(PlsqlRuntime& rt, const PlsqlTree::Stmt& s, PlsqlFrame& f, const QVector<qint64>& indices, qint64& total)
{
    PlsqlSqlStatement& st = *s.sql->compiled;
    if (st.kind != PlsqlSqlStatement::Kind::Dml || st.returning > 0 || st.callsPlsql || st.readsSessionViews)
        return false;
    rt.CheckDml();
    PlsqlTriggers& triggers = rt.m_units.Triggers();
    triggers.CheckMutating(st.tables);
    if (triggers.Starting(st.oracleSql))
        return false;
    rt.StartStatement();
    sqlite3* db = rt.m_host.Db();
    sqlite3_stmt* p = st.Acquire();
    const auto release = qScopeGuard([&] { st.Release(p); });
    rt.m_bulkRows.reserve(indices.size());
    for (int k = 0; k < indices.size(); ++k) {
        f.vars[s.slot] = PlsqlValue::Int(indices[k]);
        try {
            // SQLite undoes a failing statement's own changes: each element stays atomic.
            sqlite3_reset(p);
            rt.BindParams(p, st, st.binds, f);
            while (rt.Step(p, st) == SQLITE_ROW) {
            }
            const qint64 rows = sqlite3_changes64(db);
            rt.m_bulkRows << rows;
            total += rows;
        } catch (const PlsqlException& ex) {
            rt.m_bulkRows << 0;
            rt.m_sqlRan = true;
            rt.m_sqlRows = total;
            if (!s.saveExceptions)
                throw;
            rt.m_bulkErrors.push_back({k + 1, ex.Code() == 0 ? 6510 : ex.Code()});
        }
    }
    rt.m_sqlRan = true;
    rt.m_sqlRows = total;
    if (!rt.m_bulkErrors.isEmpty())
        throw PlsqlException(24381, QStringLiteral("error(s) in array DML"));
    return true;
}
