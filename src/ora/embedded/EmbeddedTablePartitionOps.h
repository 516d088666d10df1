#pragma once

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionCatalog.h"
#include "ora/embedded/EmbeddedPartitions.h"

#include <QString>
#include <QVector>

// ALTER TABLE partition operations on the demo instance: ADD, DROP, TRUNCATE, SPLIT, MERGE,
// RENAME, MOVE and MODIFY of partitions and subpartitions, with [UPDATE GLOBAL INDEXES].
class EmbeddedTablePartitionOps {
public:
    // The clause at t[at..end] (its verb first) on the partitioned table o.
    static void Apply(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<EmbeddedLexer::Token>& t,
                      const EmbeddedPartitionCatalog::Object& o, const EmbeddedPartitionCatalog::TableRef& ref, const QString& owner,
                      int at, int end);
};
