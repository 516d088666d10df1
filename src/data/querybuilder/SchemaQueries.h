#pragma once

#include <QString>

// The dictionary statements of the query builder, as the server is sent them. Values reach
// them only as the bind parameters named here.
namespace SchemaQueries {
// Every user, for the owner list ("PUBLIC" is put in front by the caller).
QString OwnerList();
// The objects of an owner for a kind tab ("TABLE", "VIEW" or "SYNONYM"); binds "owner",
// "object_name" (a LIKE pattern, compared with regard to case) and "otype".
QString ObjectList(const QString& tabKey);
// The columns of a table or view, or of a synonym's target; binds "table_name" and "owner".
QString ColumnList(bool synonym);
} // namespace SchemaQueries
