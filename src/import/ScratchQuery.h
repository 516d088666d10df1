#pragma once

#include "import/ImportRecordset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A query over the tables of a file source that is not the source's own SELECT of one
// table: the tables it names are copied into a scratch database of SQLite, which runs the
// query as it is written (brackets name tables there as well). What SQLite refuses comes
// back with its message.
class ScratchQuery {
public:
    using TableOpener = std::function<std::unique_ptr<ImportRecordset>(const QString& table)>;
    static std::unique_ptr<ImportRecordset> Open(const QString& query, const QStringList& tables, const TableOpener& open);
};
