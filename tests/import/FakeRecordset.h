#pragma once

#include "import/ImportRecordset.h"
#include "ora/core/OraError.h"

#include <QVector>

#include <functional>

// Rows held in memory; a read of row failAt (from 0) raises, and the count can be unknown.
class FakeRecordset : public ImportRecordset {
public:
    FakeRecordset(QStringList names, QVector<QVector<OraValue>> rows) : m_names(std::move(names)), m_rows(std::move(rows)) {}

    int failAt = -1;
    bool countKnown = true;
    std::function<void(int at)> onMove; // after each move, with the row moved to

    QStringList FieldNames() const override { return m_names; }
    qint64 RecordCount() override { return countKnown ? m_rows.size() : -1; }
    void MoveFirst() override { m_at = 0; }
    void MoveNext() override
    {
        ++m_at;
        if (onMove)
            onMove(m_at);
        if (m_at == failAt)
            throw OraError::Program(QStringLiteral("The file is damaged."));
    }
    bool IsEOF() const override { return m_at >= m_rows.size(); }
    OraValue Value(int field) const override { return m_rows.value(m_at).value(field); }
    qint64 LineNumber() const override { return m_at + 2; }

private:
    QStringList m_names;
    QVector<QVector<OraValue>> m_rows;
    int m_at = 0;
};
