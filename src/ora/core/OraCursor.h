#pragma once

#include "ora/core/OraColumnInfo.h"
#include "ora/core/OraValue.h"

#include <QString>
#include <QVector>

class OraRowCache;

// The open result of one executed statement. A statement without rows has no columns.
class OraCursor {
public:
    virtual ~OraCursor() = default;
    virtual const QVector<OraColumnInfo>& Columns() const = 0;
    // Appends up to max rows (each of Columns().size() values) to rows; false once the
    // result is exhausted (rows may still have been added by that call).
    virtual bool Fetch(int max, QVector<QVector<OraValue>>& rows) = 0;
    // The same, straight into a row cache (a driver that can skips building the values).
    virtual bool FetchInto(int max, OraRowCache& cache);
    // Rows processed by a DML statement.
    virtual qint64 RowsAffected() const = 0;
    // For a query run for update: the column that holds each row's ROWID (after the
    // columns of the statement) and the table the rows belong to; -1 and empty otherwise.
    virtual int RowIdColumn() const { return -1; }
    virtual QString BaseTable() const { return QString(); }
    // The name that finds a row again by that column in UPDATE and DELETE.
    virtual QString RowIdName() const { return QStringLiteral("ROWID"); }
    // For such a query: the column of BaseTable that a column of the result selects as it
    // stands, which a change of it writes; empty for an expression, a literal, or where the
    // driver cannot tell (the column is then read-only).
    virtual QString SourceColumn(int column) const
    {
        Q_UNUSED(column);
        return QString();
    }
};
