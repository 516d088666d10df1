#pragma once

#include "ora/embedded/EmbeddedSqlEmitter.h"

struct sqlite3;

// A recursive WITH element as the emitter writes it. The rows carry a hidden trail of their
// ancestors' values of the columns the recursive member's WHERE reads: a row whose values its
// trail holds already is a cycle, ORA-32044, where it would otherwise recurse for ever. The
// trail is kept for the first thousand levels.
class EmbeddedRecursiveWith {
public:
    explicit EmbeddedRecursiveWith(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    // Writes the element "name (columns) AS (...)" when it recurses over columns its WHERE
    // reads; false, having written nothing, for any other.
    bool Element(const EmbeddedSqlTree::Cte& c);
    // tvk_trail(parent's trail, values...): the trail with the row's values, ORA-32044 when
    // it holds them already.
    static void Register(sqlite3* db);

private:
    using Expr = EmbeddedSqlTree::Expr;
    using Query = EmbeddedSqlTree::Query;
    using From = EmbeddedSqlTree::From;

    EmbeddedSqlEmitter& em;
};
