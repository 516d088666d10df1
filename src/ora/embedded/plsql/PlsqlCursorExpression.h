#pragma once

#include "ora/embedded/plsql/PlsqlValue.h"

class PlsqlHost;
struct sqlite3_value;

// A column of CURSOR(query) read into a cursor variable or a cursor parameter: the query opened
// over the values of the row it came with. NULL for a NULL value; ORA-00932 for a value that is
// no cursor.
class PlsqlCursorExpression {
public:
    // Whether the value is one a CURSOR(query) gave.
    static bool Holds(sqlite3_value* v);
    static PlsqlValue Open(PlsqlHost& host, sqlite3_value* v);
};
