#pragma once

#include <QString>
#include <QStringList>

// The statements the partitions tab hands to the Execute dialog for the selected partitions
// or subpartitions ("DROP", "TRUNCATE", "UNUSABLE", "REBUILD"), and the question asked
// before them. Every name is written as a quoted identifier: "p1" and P1 are two partitions.
class PartitionStatements {
public:
    // Empty for a kind and operation that go together nowhere.
    static QString Question(const QString& kind, const QString& operation, bool updateGlobalIndexes);
    // One statement per name, in the order given, each ended by ";" and CR LF.
    static QString Script(const QString& kind, const QString& operation, const QString& owner, const QString& object,
                          const QStringList& names, bool updateGlobalIndexes);
};
