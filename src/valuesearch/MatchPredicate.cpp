#include "valuesearch/MatchPredicate.h"

#include "companion/RptCommon.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "valuesearch/ValueSearchSql.h"

namespace {
constexpr int kDirectionInput = 1;
}

void MatchPredicate::Bind(OraDatabase& db, const QString& name, const QString& value)
{
    db.Parameters().Remove(name);
    db.Parameters().Add(name, OraValue(value), kDirectionInput);
}

QString MatchPredicate::ErrorText(OraDatabase& db, const std::exception& e)
{
    const QString server = db.LastServerErrText();
    return server.isEmpty() ? OraError::TextOf(e) : server;
}

MatchPredicate::Result MatchPredicate::Build(OraDatabase& db, const QString& owner, const QString& object,
                                             const QString& pattern)
{
    Result r;
    try {
        Bind(db, QStringLiteral("search_pattern"), pattern);
        db.LastServerErrReset();
        Bind(db, QStringLiteral("owner"), owner);
        Bind(db, QStringLiteral("table_name"), object);
        OraDynasetPtr columns = db.CreateDynaset(ValueSearchSql::ColumnListSql(), 0);
        QVector<ValueSearchSql::Column> list;
        for (columns->MoveFirst(); !columns->IsEOF(); columns->MoveNext())
            list.append({GetFieldString(columns, 0), GetFieldString(columns, 1)});
        r.predicate = ValueSearchSql::Predicate(list);
        r.ok = true;
    } catch (const std::exception& e) {
        r.error = ErrorText(db, e);
    }
    return r;
}
