#include "data/querybuilder/QueryBinds.h"

#include "data/querybuilder/QueryModel.h"
#include "data/querybuilder/QuerySql.h"
#include "ora/OraDatabase.h"

void QueryBinds::SetBindVariables(const QueryModel& model, const OraDatabasePtr& database)
{
    if (!database)
        return;
    if (database.get() != m_database) {
        m_database = database.get();
        m_added.clear();
    }
    const QList<QueryBindVariable> vars = QuerySql::BindVariables(model);
    QStringList now;
    for (const QueryBindVariable& v : vars)
        now << v.name;
    // A row deleted or unticked since the last call must not leave its old value behind.
    for (const QString& name : m_added)
        if (!now.contains(name))
            database->Parameters().Remove(name);
    m_added.clear();
    for (const QueryBindVariable& v : vars) {
        database->Parameters().Remove(v.name);
        database->Parameters().Add(v.name, OraValue(v.value), 1);
        m_added << v.name;
    }
}
