#pragma once

#include "import/ImportRecordset.h"

#include <QVector>

// A worksheet as a table: the first row names the columns when asked (F1, F2, ...
// otherwise), and a row whose cells are all empty is no record. A reader gives the rows
// one at a time through ReadRow; the worksheet is read through once when it opens, for
// its columns and row count.
class SheetRows : public ImportRecordset {
public:
    QStringList FieldNames() const override { return m_names; }
    qint64 RecordCount() override { return m_count; }
    void MoveFirst() override;
    void MoveNext() override;
    bool IsEOF() const override { return m_eof; }
    OraValue Value(int field) const override { return m_row.value(field); }

protected:
    // Called by the reader's constructor once it can read.
    void Prepare(bool header);
    virtual void Restart() = 0;
    // The next row's cells (index = column from 0); false after the last row.
    virtual bool ReadRow(QVector<OraValue>& cells) = 0;

private:
    bool NextFilled(QVector<OraValue>& cells);

    bool m_header = true;
    QStringList m_names;
    qint64 m_count = 0;
    QVector<OraValue> m_row;
    bool m_eof = true;
};
