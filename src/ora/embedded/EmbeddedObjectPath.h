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
    // The object type of what a call alias.column[.attribute ...].m( ) is made on, as declared
    // ("DEMO.ADDR_T", or "ADDR_T" in the session's schema); empty when its parts name no such path.
    static QString SelfType(EmbeddedSqlBinder& binder, const EmbeddedSqlTree::Expr& call, const EmbeddedSqlBinder::Scope& scope);

private:
    friend class EmbeddedSqlBinder;
    // Whether e's parts name such a path; e is then the call that reads it, bound.
    static bool Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope);
    // The column the first two of parts name, the attributes after it up to last walked: declared
    // takes the type of what the last reads, path the attributes' names.
    static const EmbeddedSqlBinder::Column* Walk(EmbeddedSqlBinder& binder, const QStringList& parts, const QVector<bool>& quoted, int last,
                                                 const EmbeddedSqlBinder::Scope& scope, QString& declared, QStringList& path);
};
