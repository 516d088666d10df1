#pragma once

#include "schema/TableDesign.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The whole design of a new index, as the Create Index dialog's pages hold it.
struct IndexDesign {
    QString owner, name;        // the index's
    QString tableOwner, table;  // the table to index
    QStringList columns;        // the "Name" cells in grid order; empty ones are no column
    bool unique = false, bitmap = false, reverse = false;
    StorageOptions storage;
    enum Partitioning { NoChoice, Global, Local };
    Partitioning partitioning = NoChoice;
    QStringList keyColumns;     // Global: the partition key, empty entries skipped
    QVector<TablePartition> partitions; // values: the cells under a headed value column
};
