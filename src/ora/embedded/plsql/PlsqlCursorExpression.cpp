#include "ora/embedded/plsql/PlsqlCursorExpression.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedCursorExpression.h"
#include "ora/embedded/plsql/PlsqlCursor.h"
#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlHost.h"
#include "ora/embedded/plsql/PlsqlSqlCompiler.h"

#include <sqlite3.h>

bool PlsqlCursorExpression::Holds(sqlite3_value* v)
{
    return EmbeddedCursorExpression::Holds(v);
}

PlsqlValue PlsqlCursorExpression::Open(PlsqlHost& host, sqlite3_value* v)
{
    auto q = std::make_shared<PlsqlSqlStatement>();
    QStringList declared;
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return PlsqlValue();
    // Any other value (a text made to look like one among them) is no cursor.
    if (!EmbeddedCursorExpression::Decode(v, &q->engineSql, &q->oracleSql, &declared))
        throw PlsqlException(932, QStringLiteral("inconsistent datatypes: expected REF CURSOR got %1")
                                      .arg(QLatin1String(sqlite3_value_type(v) == SQLITE_TEXT ? "CHAR" : "NUMBER")));
    q->kind = PlsqlSqlStatement::Kind::Query;
    q->word = QStringLiteral("SELECT");
    q->translated.sql = q->engineSql;
    q->translated.columnTypes = declared;
    sqlite3_stmt* st = nullptr;
    try {
        st = host.Prepare(q->translated, q->oracleSql);
    } catch (const OraError& e) {
        throw PlsqlException::FromOra(e);
    }
    PlsqlSqlCompiler::Describe(*q, st);
    EmbeddedCursorExpression::BindParameters(st, v);
    auto c = std::make_shared<PlsqlCursor>();
    c->Open(st, q, false);
    return PlsqlValue::Cursor(c);
}
