#pragma once

#include "objects/PanelQuery.h"

#include <QString>

// The stored unit a failed ALTER FUNCTION, PROCEDURE or PACKAGE statement names, whose
// errors the Execute dialog lists after the statement's entry.
struct CompileErrorTarget {
    QString type, owner, name;

    // Whether a failure of the statement lists compile errors (the words in capitals).
    static bool Wanted(const QString& statement);
    // Type, owner and name; a statement naming no owner means sessionUser. Quoted names keep
    // their case, others are upper-cased.
    static CompileErrorTarget Parse(const QString& statement, const QString& sessionUser);
    // The error lines of one unit of that type, first column type and line.
    PanelQuery Errors(const QString& ofType) const;
};
