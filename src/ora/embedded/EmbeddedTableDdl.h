#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// CREATE TABLE as the server takes it where SQLite would not, or would otherwise: a table made
// from a query, whose columns take the types of the query's, and table constraints between
// the columns.
class EmbeddedTableDdl {
public:
    // CREATE TABLE name [(column, ...)] AS query
    struct AsQuery {
        QString name;        // as written, with its owner
        QStringList entries; // the column list's, as written; empty without one
        int queryAt = 0;     // where the query starts in the statement
    };
    static std::optional<AsQuery> ParseAsQuery(const QString& sql);
    // The type such a table declares for a select item the binder types so: the item's own
    // declared type, else its family's widest. Raises ORA-01723 for a NULL.
    static QString ColumnType(EmbeddedSqlTree::Type type, const QString& declared);
    struct Column {
        QString name; // empty for an expression without an alias
        QString type;
        bool notNull = false;
    };
    // The table's CREATE TABLE text. The column list names the columns and may add
    // constraints. Raises ORA-01730 when it names more or fewer columns than the query has,
    // ORA-01773 when it gives a type, ORA-00998 for an expression the list does not name.
    static QString CreateText(const AsQuery& a, const QVector<Column>& columns);
    // The text with each table constraint after the columns, where SQLite takes them.
    static QString ColumnsFirst(const QString& sql);
};
