#pragma once

#include "objects/PanelQuery.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The dictionary queries of the Add Constraint panel, and how a constraint's rows turn into
// what its fields show.
class ConstraintQueries {
public:
    static QString Schemas();
    // the tables of owner
    static PanelQuery Tables(const QString& owner);
    // the columns of owner.table in column order
    static PanelQuery Columns(const QString& owner, const QString& table);
    static PanelQuery Constraint(const QString& owner, const QString& name);
    // The columns of a unique or primary key.
    static PanelQuery KeyColumns(const QString& owner, const QString& name);
    // The key a foreign key references, looked for in the schema the foreign key names.
    static PanelQuery ParentKey(const QString& owner, const QString& name);
    // The columns of a foreign key and of the key it references.
    static PanelQuery ForeignColumns(const QString& owner, const QString& name, const QString& parentOwner,
                                     const QString& parentName);

    // What a row of ALL_CONSTRAINTS (column name -> text) shows, exactly as stored.
    struct Shown {
        QString table, type, checkCondition;
        bool disabled = false, deferrable = false, noValidate = false, cascade = false, initiallyDeferred = false,
             rely = false;
    };
    static Shown FromRow(const QHash<QString, QString>& row);
    // "UNIQUE" for U, "FOREIGN" for R, "PRIMARY" for P, "CHECK" for C, "READ ONLY" for O,
    // "CHECK OPTION" for V; any other letter as read.
    static QString TypeText(const QString& letter);

    // The grid's rows (table column, referenced column) from rows of CONSTRAINT_NAME,
    // COLUMN_NAME, POSITION: each name at the row of its position, in column 1 when it is
    // of the constraint named own, else in column 2. At least one row.
    static QVector<QPair<QString, QString>> GridRows(const QVector<QStringList>& rows, const QString& own);
};
