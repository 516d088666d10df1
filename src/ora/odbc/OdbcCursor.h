#pragma once

#include "ora/core/OraCursor.h"

// The rows of one ODBC statement, read with SQLGetData in chunks (long values included).
class OdbcCursor : public OraCursor {
public:
    // Takes over the statement handle.
    explicit OdbcCursor(void* stmt);
    ~OdbcCursor() override;
    const QVector<OraColumnInfo>& Columns() const override { return m_columns; }
    bool Fetch(int max, QVector<QVector<OraValue>>& rows) override;
    qint64 RowsAffected() const override { return 0; }

    // typeName: the driver's name of the column's type.
    static int TypeCode(int sqlType, const QString& typeName = QString());

private:
    OraValue Read(int col);
    void* m_stmt;
    QVector<OraColumnInfo> m_columns;
    QVector<int> m_sqlTypes;
    bool m_done = false;
};
