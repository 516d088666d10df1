#pragma once

#include "ora/core/OraValue.h"
#include "ora/embedded/plsql/PlsqlValue.h"

struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

// A PL/SQL value to and from the forms around the engine: a parameter of a SQLite statement
// and a column or function argument SQLite gives (in the instance's stored forms: long
// NUMBERs as their marked digits, DATEs as "YYYY-MM-DD HH24:MI:SS"), a SQL function's
// result, and the client's OraValue of a host variable.
class PlsqlConvert {
public:
    static void Bind(sqlite3_stmt* st, int index, const PlsqlValue& v);
    // What SQLite holds, read as a value of the type's family; the caller assigns it to the type.
    static PlsqlValue FromSqlite(sqlite3_value* v, const PlsqlType& type);
    static void Result(sqlite3_context* c, const PlsqlValue& v);
    static OraValue ToOra(const PlsqlValue& v);
    static PlsqlValue FromOra(const OraValue& v, const PlsqlType& type);
    // The server type (OraType) a bind of a value of the type goes as.
    static int ServerType(const PlsqlType& type);
};
