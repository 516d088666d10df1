#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// What the partitions tab shows for each of its four kinds ("TABLE", "TABLESUB", "INDEX",
// "INDEXSUB"), and which of its buttons a load leaves usable.
class PartitionKind {
public:
    struct Column {
        QString caption;
        int twips = 0;
    };
    struct Spec {
        QVector<Column> keyColumns, listColumns;
        bool locality = false;        // Local / Global shown
        QStringList shown, hidden;    // buttons
        bool dropDown = false;        // "purge" and "drop" carry a menu
        QString purgeTip;
        bool index = false, sub = false;
    };
    // nullptr for any other kind.
    static const Spec* For(const QString& kind);
    // The toolbar's buttons in their order.
    static const QStringList& Buttons();
    // The buttons a load of the kind leaves disabled: every one when the dictionary had no
    // row (for the subpartition kinds: no subpartition key), otherwise those the method
    // forbids. method: PARTITIONING_TYPE (SUBPARTITIONING_TYPE for the subpartition kinds),
    // global: the index's LOCALITY is not LOCAL.
    static QSet<QString> Disabled(const QString& kind, bool loaded, const QString& method, bool global);
};
