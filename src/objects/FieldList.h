#pragma once

#include "ora/OraPtr.h"

#include <QHash>
#include <QString>
#include <QVector>

// The compact browser's field list: the columns of a table or view, the arguments of stored
// code, a package's subprograms with their arguments; a synonym shows its target's.
class FieldList {
public:
    struct Item {
        QString text;
        QString iconKey; // "FIELD", "FUNCTION", "PROCEDURE" or none
        QString toolTip;
        QString tag; // a subprogram header's is name TAB overload (999 when not overloaded)
        bool bold = false;
    };
    // One result row: upper-case field name to display text.
    using Row = QHash<QString, QString>;

    // Item data roles of the list's entries.
    static constexpr int kIconKeyRole = 0x0100 + 10;
    static constexpr int kTagRole = 0x0100 + 11;

    static QString SynonymQuery();
    // The query of a kind word; empty for a kind without one.
    static QString Statement(const QString& kind, bool sortByColumnId);
    // TYPE_OWNER.TYPE_NAME[.TYPE_SUBNAME] of a user type, else DATA_TYPE.
    static QString TypeText(const Row& r);
    // The items of a kind's rows, in row order.
    static QVector<Item> Items(const QString& kind, const QVector<Row>& rows, bool hideArgs);

    // Binds "owner" and "table_name" and runs the look-ups, a synonym resolved first. A kind
    // without a query, or a synonym without a target, gives no items. Failures throw.
    static QVector<Item> Load(const OraDatabasePtr& db, const QString& owner, const QString& name, const QString& kind,
                              bool sortByColumnId, bool hideArgs);
};
