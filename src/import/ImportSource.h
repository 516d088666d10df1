#pragma once

#include "import/ImportRecordset.h"

#include <QString>
#include <QStringList>

#include <memory>

// One connected source: its tables and the recordset of a query over them.
class ImportSource {
public:
    virtual ~ImportSource() = default;

    // The names of its tables, in the order to list them.
    virtual QStringList Tables() = 0;
    // Table names go in brackets in its SQL (false: in double quotes when not plain).
    virtual bool Brackets() const { return true; }
    // The rows of a query; raises with the source's text.
    virtual std::unique_ptr<ImportRecordset> Open(const QString& query) = 0;
};
