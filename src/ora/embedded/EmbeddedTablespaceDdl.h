#pragma once

#include <QString>

struct sqlite3;

// DBMS_METADATA.GET_DDL of a tablespace on the demo instance: the server's CREATE TABLESPACE
// with the tablespace's files as they are now (CREATE TEMPORARY TABLESPACE for TEMP, which
// has none).
class EmbeddedTablespaceDdl {
public:
    // Empty when the session sees no tablespace of that name: only a DBA sees any.
    static QString Ddl(sqlite3* db, const QString& user, const QString& name, bool terminator);
};
