#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// CURSOR(query) in a select list or as a function's argument: each row's value is a cursor
// over the query, which may read the row's columns. The engine cannot hand a cursor through a
// column, so the query is written as a statement of its own whose outer columns and binds are
// parameters, and the value names that statement with the row's values for them:
// tvk_cursor_open(sql, query, declared types, name, value, ...). Whoever reads the value (a PL/SQL
// fetch into a cursor variable, a client's fetch) prepares the statement Decode names and binds it.
class EmbeddedCursorExpression {
public:
    // Whether a value is one tvk_cursor_open gave.
    static bool Holds(sqlite3_value* v);
    // The engine's statement such a value names, its query as written and its columns'
    // declared types; false for another value.
    static bool Decode(sqlite3_value* v, QString* sql, QString* written, QStringList* declared);
    // Binds a statement Decode named to the values of the row the value came from.
    static void BindParameters(sqlite3_stmt* st, sqlite3_value* v);
    // What a client's fetch shows of such a value: the rows of its query, one line each, the
    // values tab-separated. Raises OraError as the query fails.
    static QString RowsText(sqlite3* db, sqlite3_value* v);
    static void Register(sqlite3* db);
    // The declared type a cursor's column gives.
    static QString Declared() { return QStringLiteral("SYS_REFCURSOR"); }

private:
    friend class EmbeddedExprTypes;
    friend class EmbeddedFunctionEmitter;
    // Binds the query against its outer rows; ORA-22902 where a cursor may not stand.
    static void Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope);
    static void Emit(EmbeddedSqlEmitter& em, const EmbeddedSqlTree::Expr& e);
};
