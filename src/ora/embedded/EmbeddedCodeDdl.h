#pragma once

#include <QString>

struct sqlite3;

// DBMS_METADATA.GET_DDL of views and stored code on the demo instance: a view's CREATE OR
// REPLACE FORCE with its columns and query, a unit's CREATE OR REPLACE with its source, the
// name written as the server writes it ("OWNER"."NAME"). PACKAGE and TYPE give the
// header and, when there is one, the body; PACKAGE_SPEC, PACKAGE_BODY, TYPE_SPEC and
// TYPE_BODY one part.
class EmbeddedCodeDdl {
public:
    // Whether the kind is one of these.
    static bool Takes(const QString& type);
    // Whether GET_DDL's OBJECT_TYPE knows the kind at all (ORA-31600 otherwise).
    static bool IsMetadataType(const QString& type);
    // The DDL; empty when the object is not there. owner as kept, name in the engine's form.
    static QString Ddl(sqlite3* db, const QString& type, const QString& owner, const QString& name, bool terminator);
};
