#pragma once

#include "schema/AlterScriptRunner.h"
#include "schema/batch/CompileErrorTarget.h"

#include <QStringList>
#include <QVector>

#include <functional>

// How each dialog's run treats a failure. The batch stops at the first one and names each
// statement left ("Not run: "), since its lists are not reloaded to show what was left;
// Execute and Assign go on, Execute listing the compile errors of a unit that failed.
class RunPolicies {
public:
    static AlterScriptRunner::Policy Batch();
    static AlterScriptRunner::Policy Assign();
    // The rows (type and line, text) of one unit's errors, for the unit and the type asked.
    using ErrorRows = std::function<QVector<QStringList>(const CompileErrorTarget& unit, const QString& type)>;
    static AlterScriptRunner::Policy Execute(const QString& sessionUser, ErrorRows rows);
    // "Line (" + type and line + ") " + text, one line per row.
    static QString ErrorLines(const QVector<QStringList>& rows);
};
