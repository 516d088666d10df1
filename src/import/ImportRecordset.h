#pragma once

#include "ora/core/OraValue.h"

#include <QStringList>

// The rows of a source query as the wizard reads them: field names, a count when the
// source knows it, and one current row at a time. Failures raise with the source's text.
// A recordset is used by one thread at a time (the window's, then the run's worker).
class ImportRecordset {
public:
    virtual ~ImportRecordset() = default;

    virtual QStringList FieldNames() const = 0;
    // Rows in all, or -1 when the source cannot tell before reading them.
    virtual qint64 RecordCount() = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual bool IsEOF() const = 0;
    // Field i (from 0) of the current row: text, a number, a date or NULL, as the source
    // holds it.
    virtual OraValue Value(int field) const = 0;
    // The line of the file the current row starts on, 0 when the source has no lines.
    virtual qint64 LineNumber() const { return 0; }
};
