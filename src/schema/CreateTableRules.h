#pragma once

#include "schema/TableDesign.h"

#include <QChar>
#include <utility>

// The cell rules of the Create Table dialog's grids, apart from the widgets: which keys a
// cell takes by its column and the row's type, the defaults a chosen type brings, the Yes
// flags and the cells that do not apply.
class CreateTableRules {
public:
    enum ColumnCell { Name = 1, Datatype, Size, Scale, NotNull, Default };
    static const QStringList& DataTypes();
    // The cell text after the character is typed into it (the row's data type decides
    // whether Size and Scale take it).
    static QString Typed(int column, const QString& cell, QChar c, const QString& datatype);
    // Size and scale put in when the type is chosen from the list.
    static std::pair<QString, QString> TypeDefaults(const QString& datatype);
    static QString Toggled(const QString& flag);

    enum ConstraintCell {
        ConName = 1, ConType, Disable, RefSchema, RefTable, Cascade, Check, Deferrable, InitiallyDeferred,
        NoValidate, Rely
    };
    static const QStringList& ConstraintTypes();
    // Whether the cell takes input in a row of that type (Referenced..., Cascade: FOREIGN
    // rows; Check Condition: CHECK rows; the rest: every row).
    static bool Applies(int column, const QString& type);
    // Choosing a type: the name becomes "<SYSTEM>" when empty; everything else of the row
    // (flags, references, condition, pairs) is emptied, also for the same type again.
    static void ChooseType(TableConstraint& row, const QString& type);
    // A click on a flag cell: the text to show the user when refused, else "".
    static QString ToggleFlag(TableConstraint& row, int column);
    static QString& Cell(TableConstraint& row, int column);
};
