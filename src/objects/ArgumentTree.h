#pragma once

#include "objects/PanelQuery.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The Arguments tab: a package's subprograms as a tree of nodes (one per overload) with
// their arguments below, or a stand-alone unit's arguments as a list.
class ArgumentTree {
public:
    // The eleven fields of one ALL_ARGUMENTS row, as display text in query order:
    // SEQUENCE, POSITION, OBJECT_NAME, ARGUMENT_NAME, IN_OUT, DATA_TYPE, TYPE_OWNER,
    // TYPE_NAME, TYPE_SUBNAME, DATA_LENGTH, DATA_PRECISION.
    using Record = QStringList;

    struct Cells {
        QString argument; // "[RETURN]" for a function's result
        QString inOut;
        QString type;
    };
    static Cells ArgumentCells(const Record& r);

    struct Row {
        enum Sort { Node, Argument, Separator };
        Sort sort = Argument;
        int number = 0;       // node rows: 1, 2, 3 ...
        QString name;         // node rows: the subprogram
        bool function = false; // node rows
        Cells cells;          // a node's cells are its function's result, or empty
    };
    // The package tree, fully expanded.
    static QVector<Row> PackageTree(const QVector<Record>& records);

    static PanelQuery PackageQuery(const QString& owner, const QString& package);
    static PanelQuery StandaloneQuery(const QString& owner, const QString& name);
};
