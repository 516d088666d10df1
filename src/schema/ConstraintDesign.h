#pragma once

#include <QString>
#include <QVector>

// A name as the Add Constraint panel holds it: picked from a dictionary list (written
// exactly) or typed (written by the CREATE dialogs' rule: trimmed and upper-cased, or exactly
// when typed between double quotes).
struct ConstraintName {
    QString text;
    bool picked = false;
};

// The Add Constraint panel's fields as the statement reads them.
struct ConstraintDesign {
    ConstraintName schema, table;
    QString name; // "<SYSTEM>" asks for a generated name
    QString type; // "UNIQUE", "PRIMARY", "FOREIGN", "CHECK"; any other text gets no body
    ConstraintName refSchema, refTable;
    QString checkCondition; // as typed
    bool disabled = false, cascade = false, deferrable = false, initiallyDeferred = false, noValidate = false,
         rely = false;
    // grid column 1 and column 2, row by row; empty cells are skipped
    QVector<ConstraintName> columns, refColumns;
};
