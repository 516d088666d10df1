#pragma once

#include <QString>

struct sqlite3;

// SET CONSTRAINT[S] ALL | name[, ...] IMMEDIATE | DEFERRED: the deferrable keys and CHECKs
// the table's triggers hold take the mode until the transaction ends; IMMEDIATE first checks
// the rows the transaction wrote under them, its error the statement's. Deferrable foreign
// keys take the mode through EmbeddedForeignKeyModes.
class EmbeddedSetConstraints {
public:
    // true when the statement ran; false for another. schema: whose names a name without an
    // owner is; firstChange: the transaction's first change to a foreign key's rows ("DELETE T").
    // Raises OraError.
    static bool Run(sqlite3* db, const QString& user, const QString& schema, const QString& sql, const QString& firstChange = {});
};
