#pragma once

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitions.h"

#include <QString>
#include <QVector>

// CREATE INDEX ... LOCAL or GLOBAL PARTITION BY, and ALTER INDEX partition clauses, on the demo
// instance.
class EmbeddedIndexPartitionOps {
public:
    using Token = EmbeddedLexer::Token;
    using Session = EmbeddedPartitions::Session;

    // CREATE BITMAP INDEX on a partitioned table: refused unless LOCAL.
    static void CheckBitmap(const EmbeddedPartitions::Session& s, const QVector<Token>& t);

    static bool CreateIndex(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<Token>& t);

    // ALTER INDEX name <partition clause>
    static bool AlterIndex(const EmbeddedPartitions::Session& s, const QVector<Token>& t, const QString& sql);
};
