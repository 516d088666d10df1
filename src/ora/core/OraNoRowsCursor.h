#pragma once

#include "ora/core/OraCursor.h"

// The result of a statement that returns no rows: only the count of rows it processed.
class OraNoRowsCursor : public OraCursor {
public:
    explicit OraNoRowsCursor(qint64 affected) : m_affected(affected) {}
    const QVector<OraColumnInfo>& Columns() const override { return m_columns; }
    bool Fetch(int, QVector<QVector<OraValue>>&) override { return false; }
    qint64 RowsAffected() const override { return m_affected; }

private:
    QVector<OraColumnInfo> m_columns;
    qint64 m_affected;
};
