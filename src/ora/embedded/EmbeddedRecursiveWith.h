#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

struct sqlite3;

// A recursive WITH element as the emitter writes it. The rows carry a hidden trail of their
// ancestors' values of the columns the recursive member's WHERE reads (all of them, for a
// member without a condition): a row whose values its
// trail holds already is a cycle, ORA-32044, where it would otherwise recurse for ever. The
// trail is kept for the first thousand levels. A CYCLE clause names the columns to watch
// instead: the row that repeats an ancestor's values is given with its mark and goes no
// deeper. A SEARCH clause numbers the rows in the order it names.
class EmbeddedRecursiveWith {
public:
    explicit EmbeddedRecursiveWith(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    // Writes the element "name (columns) AS (...)" with its trail or its SEARCH or CYCLE
    // clause; false, having written nothing, for one this writing does not serve.
    bool Element(const EmbeddedSqlTree::Cte& c);
    // The binder's: checks an element's SEARCH and CYCLE clauses against its columns and adds
    // the columns they set. Raises OraError.
    static void Columns(const EmbeddedSqlTree::Cte& c, bool recursive, QVector<EmbeddedSqlBinder::Column>& cols);
    // tvk_trail(parent's trail, values...): the trail with the row's values, ORA-32044 when
    // it holds them already.
    // tvk_cycle_trail(trail, values...) the trail with the row's values; tvk_cycle_seen(trail,
    // values...) 1 when it holds them; tvk_search_key(path, keys, values...) the path with the
    // row's values as bytes that sort as `keys` orders them.
    static void Register(sqlite3* db);

private:
    using Expr = EmbeddedSqlTree::Expr;
    using Query = EmbeddedSqlTree::Query;
    using From = EmbeddedSqlTree::From;
    using ExprPtr = EmbeddedSqlTree::ExprPtr;

    // The element's own table in a FROM item, itself or inside its inner joins; null if not there.
    static const From* SelfIn(const From& f, const QString& name);
    // f with self replaced by by.
    static EmbeddedSqlTree::FromPtr Swapped(const EmbeddedSqlTree::FromPtr& f, const From* self, const EmbeddedSqlTree::FromPtr& by);
    // False, or ORA-03001 for an element whose clauses this writing cannot serve.
    static bool Unwritten(const EmbeddedSqlTree::Cte& c);

    EmbeddedSqlEmitter& em;
};
