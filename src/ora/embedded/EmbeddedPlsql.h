#pragma once

#include "ora/core/OraBind.h"

#include <QVector>

class EmbeddedConnection;

// The anonymous blocks the programs send on the main road: OPEN :cursor FOR a query, calls of DBMS_OUTPUT (ENABLE,
// DISABLE, PUT, PUT_LINE, NEW_LINE, GET_LINE, GET_LINES), DBMS_APPLICATION_INFO
// (SET_MODULE, SET_ACTION) and NULL. Anything else fails with ORA-06550 as the server's
// compiler would, never with a pretended success.
class EmbeddedPlsql {
public:
    static void Run(EmbeddedConnection& conn, const QString& block, QVector<OraBind>& binds);
    // A block that names a package this instance does not have (DBMS_SQLTUNE) fails to
    // compile, as on a server where the package is not installed or not granted:
    // PLS-00201 at the first place that names it, whatever else the block holds.
    static void CheckPackages(const QString& block);
};
