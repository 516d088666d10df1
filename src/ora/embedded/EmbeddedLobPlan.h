#pragma once

#include "ora/core/OraColumnInfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class OraSingleTableQuery;
struct sqlite3_stmt;

// How a query reads its CLOB and BLOB columns on demand: each is selected as
// its size (NULL for NULL), and every row carries its rowid, so that a value is read from
// where it is stored when it is asked for, never whole with its row.
class EmbeddedLobPlan {
public:
    struct Column {
        int index = 0;
        OraColumnInfo info; // as the column is declared
        QByteArray database, table, column;
        int rowIdColumn = -1; // the rowid of the column's own row in the query run
    };
    QString sql;            // the query to run instead
    QVector<Column> lobs;
    int rowIdColumn = -1;   // of the query run; the for-update ROWID when the query has one

    // prepared: the query as it would run; forUpdateRowId: its ROWID column, or -1. No plan
    // when it has no LOB column, or one that is not a column of the query's table.
    static std::optional<EmbeddedLobPlan> For(sqlite3_stmt* prepared, const OraSingleTableQuery& query, int forUpdateRowId);
    // The same for a join, whose LOB columns are columns of tables it names in its FROM
    // clause: each such table's rowid is selected after the list. No plan for a grouped,
    // distinct or compound query, or a LOB that comes from a view, a subquery or an expression.
    static std::optional<EmbeddedLobPlan> ForJoin(sqlite3_stmt* prepared, const QString& sql);
};
