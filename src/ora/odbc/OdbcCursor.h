#pragma once

#include "ora/core/OraCursor.h"
#include "ora/odbc/OdbcLobLocator.h"

#include <memory>

// The row id that the rows of a query carry.
struct OdbcRowId {
    int column = -1;     // -1: the rows carry none
    bool hidden = false; // carried for the LOBs only, not a column of the result
    QString name;        // "ROWID"
    QString table;       // as the query writes it
    // For update: the table's column each column of the result writes, empty for one that
    // is no column of it as it stands (an expression, a literal) or that cannot be told.
    QStringList sources;
    // A join's LOB columns, each read by the row id of its own table: those row ids follow
    // the result's columns from `column` on, all hidden.
    struct JoinLob {
        int column = 0;      // the LOB's
        int rowIdColumn = 0; // its table's row id
        QString table, tableColumn;
    };
    QVector<JoinLob> joinLobs;
};

// The rows of one ODBC statement, read with SQLGetData in chunks (long values included).
// CLOB and BLOB columns of a query whose rows carry their row id are read on demand: a
// fetched row holds each one's size only.
class OdbcCursor : public OraCursor {
public:
    using RowId = OdbcRowId;
    // Takes over the statement handle. lobs: the connection the LOBs are read through, when
    // the rows carry their row id.
    // ownsStatement false: the statement is the caller's, which reads on from it.
    explicit OdbcCursor(void* stmt, RowId rowId = {}, std::shared_ptr<OdbcHandle> lobs = nullptr, bool ownsStatement = true);
    ~OdbcCursor() override;
    const QVector<OraColumnInfo>& Columns() const override { return m_columns; }
    bool Fetch(int max, QVector<QVector<OraValue>>& rows) override;
    qint64 RowsAffected() const override { return 0; }
    int RowIdColumn() const override { return m_rowId.hidden ? -1 : m_rowId.column; }
    QString BaseTable() const override { return m_rowId.hidden ? QString() : m_rowId.table; }
    QString RowIdName() const override { return m_rowId.name; }
    QString SourceColumn(int column) const override { return m_rowId.hidden ? QString() : m_rowId.sources.value(column); }

    // typeName: the driver's name of the column's type.
    static int TypeCode(int sqlType, const QString& typeName = QString());
    // A number's text as the layer's value: whole numbers as integers, short ones as
    // doubles, the rest exact.
    static OraValue NumberValue(const QString& text);

private:
    OraValue Read(int col);
    // NULL, or the size of a LOB that stays on the server.
    qint64 LobSize(int col, bool& null);

    void* m_stmt;
    QVector<OraColumnInfo> m_columns; // of the result
    QVector<OraColumnInfo> m_all;     // with a hidden row id
    QVector<int> m_sqlTypes;
    RowId m_rowId;
    QVector<std::shared_ptr<const OdbcLobLocator::Source>> m_lobs; // by column; empty when none
    QVector<int> m_lobRowIds;                                      // by column: where its row id is
    bool m_done = false;
    bool m_owns = true;
};
