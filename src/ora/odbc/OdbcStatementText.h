#pragma once

#include "ora/core/OraBind.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The text an ODBC driver gets for a statement. Placeholders ":name" become "?" in the order
// they stand (DDL goes as written). REF CURSOR outputs are left out of the call, as Oracle's
// driver wants them: it returns them as result sets of the call, in order; a block that
// calls one procedure with such outputs goes in the driver's call form "{call ...}".
class OdbcStatementText {
public:
    struct Result {
        QString text;
        QVector<int> order;   // the bind of each "?"
        QVector<int> cursors; // the REF CURSOR binds, in the order the call returns them
    };
    // Raises ORA-01008 for a placeholder that no bind names.
    static Result Compose(const QString& sql, const QVector<OraBind>& binds);

    static bool IsCursorBind(const OraBind& b);

    // DML with RETURNING ... INTO :a, :b. For Oracle it goes as a block, which fills the INTO
    // binds as outputs; other servers get the DML without INTO and return the values as a
    // row, whose columns fill the binds named in `into`. Other statements come back as they are.
    static QString Returning(const QString& dml, bool oracle, QStringList& into);
};
