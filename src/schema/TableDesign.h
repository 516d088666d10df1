#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One column pair of a constraint: a column of the new table and, for a foreign key, the
// column of the referenced table it matches.
struct ColumnPair {
    QString column;
    QString refColumn;
    bool operator==(const ColumnPair& o) const { return column == o.column && refColumn == o.refColumn; }
};

// One row of the column grid. A row without a name is no column.
struct TableColumn {
    QString name, datatype, size, scale, notNull, defaultValue;
};

// One row of the constraint grid. The flags hold "Yes" or nothing; only "Yes" is set.
struct TableConstraint {
    QString name; // "<SYSTEM>" lets the server name it
    QString type; // "UNIQUE", "PRIMARY", "FOREIGN", "CHECK"
    QString disable, refSchema, refTable, cascade, checkCondition, deferrable, initiallyDeferred, noValidate, rely;
    QVector<ColumnPair> pairs;
};

// The storage, logging, cache and parallel controls as the dialog's pages hold them.
struct StorageOptions {
    QString tablespace = QStringLiteral("<DEFAULT>");
    QString pctFree, pctUsed, iniTrans, maxTrans;
    QString initial, initialUnit = QStringLiteral("KBytes");
    QString next, nextUnit = QStringLiteral("KBytes");
    QString minExtents, maxExtents, pctIncrease, freeLists, freeListGroups;
    bool unlimited = false;
    QString bufferPool = QStringLiteral("DEFAULT");
    bool parallel = false;
    bool parallelDefault = true;
    QString parallelValue;
    bool logging = false, noLogging = false;
    bool cache = false, noCache = false;
};

struct TablePartition {
    QString name;
    QString tablespace;   // empty or "<DEFAULT>": none
    QStringList values;   // the bound-value cells, left to right
};

struct PartitionDesign {
    enum Kind { None, Range, Hash, List };
    Kind kind = Range;
    QStringList keyColumns; // empty entries are skipped
    QVector<TablePartition> partitions;
};

// The whole design of a new table, as the Create Table dialog's pages hold it.
struct TableDesign {
    QString schema, name;
    QVector<TableColumn> columns;
    QVector<TableConstraint> constraints;
    StorageOptions storage;
    PartitionDesign partitioning;
};
