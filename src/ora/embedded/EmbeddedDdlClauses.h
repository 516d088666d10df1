#pragma once

#include <QString>

// DDL as the engine takes it. The server reads a table's clauses of physical storage
// (TABLESPACE, PCTFREE, STORAGE (...), NOLOGGING ...), which the segment record keeps apart,
// takes a query in parentheses after AS, and a view's WITH READ ONLY or WITH CHECK OPTION;
// the engine knows none of them.
class EmbeddedDdlClauses {
public:
    // The statement with those clauses, and the parentheses around such a query, blanked
    // out: every other character stays where it was, so positions still point into the
    // statement as written. Any other statement comes back as it is.
    static QString Blanked(const QString& sql);
};
