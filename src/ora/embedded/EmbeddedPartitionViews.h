#pragma once

#include <QString>
#include <QStringList>

// The dictionary's partition views of the demo instance, from the catalog of
// EmbeddedPartitions and the segment record: ALL_PART_TABLES, ALL_PART_INDEXES,
// ALL_PART_KEY_COLUMNS, ALL_SUBPART_KEY_COLUMNS, ALL_TAB_PARTITIONS, ALL_TAB_SUBPARTITIONS,
// ALL_IND_PARTITIONS and ALL_IND_SUBPARTITIONS, each with its DBA_ and USER_ twins.
class EmbeddedPartitionViews {
public:
    static QStringList Statements(const QString& user, bool dba);
    // ALL_OBJECTS' rows of the partitions and subpartitions, in its columns' order.
    static QString Objects();
    // Whether the table or index (SQL expressions of owner and name) is partitioned, as
    // ALL_TABLES and ALL_INDEXES show it.
    static QString Partitioned(const QString& owner, const QString& name, const char* type);
    // A table's ROW_MOVEMENT, as ALTER TABLE ... ENABLE/DISABLE ROW MOVEMENT left it.
    static QString RowMovement(const QString& owner, const QString& name);
    // An index's STATUS: N/A for a partitioned one, else VALID unless made unusable.
    static QString IndexStatus(const QString& owner, const QString& name);
};
