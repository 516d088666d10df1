#pragma once

struct sqlite3;

// The helpers the dictionary views call: a column's type parts, the CHECK conditions of a
// table's text, what a view lets DML write, a view's status, a CLOB's length.
class EmbeddedCatalogFunctions {
public:
    static void Register(sqlite3* db);
};
