#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The storage window's reads on its worker: the rows of a query as display texts, read-only.
class StorageFetch {
public:
    using Rows = QVector<QStringList>;

    // At most limit rows (all with a negative limit); names gets the fields' names.
    static Rows Read(const OraDatabasePtr& db, const QString& sql, int limit = -1, QStringList* names = nullptr);
    // The first row as (field name, text) pairs; no rows gives the names with empty texts.
    static Rows Record(const OraDatabasePtr& db, const QString& sql);
    // Binds a text as an input parameter of that name, in place of one bound before.
    static void Bind(const OraDatabasePtr& db, const QString& name, const QString& value);
    // Whether the dictionary view of temporary files can be read.
    static bool HasTempFileViews(const OraDatabasePtr& db);
};
