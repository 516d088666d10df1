#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"

#include <optional>

struct sqlite3;

// alias.column.attribute[.attribute ...] over a column of an object type: the reading of the
// attributes, typed as the type declares the last. The first part must be a table's alias (a
// table's own name is none), as the server asks; a name of the path the type lacks is left for
// the binder's ORA-00904.
class EmbeddedObjectPath {
public:
    // The attributes of the object type declared so; nullopt when it names none.
    static std::optional<QVector<EmbeddedSqlBinder::Column>> Attributes(sqlite3* db, const QString& schema, const QString& declared);

private:
    friend class EmbeddedSqlBinder;
    // Whether e's parts name such a path; e is then the call that reads it, bound.
    static bool Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope);
};
