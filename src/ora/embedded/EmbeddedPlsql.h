#pragma once

#include "ora/core/OraBind.h"

#include <QVector>

class EmbeddedConnection;

// The anonymous blocks the programs send on the main road: calls of DBMS_OUTPUT (ENABLE,
// DISABLE, PUT, PUT_LINE, NEW_LINE, GET_LINE, GET_LINES), DBMS_APPLICATION_INFO
// (SET_MODULE, SET_ACTION) and NULL. Anything else fails with ORA-06550 as the server's
// compiler would, never with a pretended success.
class EmbeddedPlsql {
public:
    static void Run(EmbeddedConnection& conn, const QString& block, QVector<OraBind>& binds);
};
