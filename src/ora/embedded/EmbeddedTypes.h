#pragma once

#include "ora/core/OraTypeDesc.h"
#include "ora/embedded/EmbeddedCodeCheck.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;
struct sqlite3_value;
class EmbeddedCursor;

// The user-defined types of the demo instance: CREATE TYPE ... AS OBJECT (...),
// AS VARRAY(n) OF ..., AS TABLE OF ...; their rows in the type catalogue and the dictionary
// views over it; their constructors in SQL; the columns of queries that hold them.
class EmbeddedTypes {
public:
    static const char* CatalogTables();
    // ALL_TYPES, ALL_TYPE_ATTRS, ALL_COLL_TYPES and their USER_ (and DBA_) forms.
    static QStringList Views(const QString& user, bool dba);

    // The errors of a type's text as the server reports them: an attribute or element type
    // that names nothing (PLS-00201). text: from the word TYPE on.
    static QVector<EmbeddedCodeCheck::Error> Check(sqlite3* db, const QString& owner, const QString& text);
    // After a TYPE unit was stored: its catalogue rows (none when it did not compile), and its
    // constructor for this session. Raises ORA-02303 when a type that tables or types use
    // would change.
    static void Stored(sqlite3* db, const QString& owner, const QString& name, const QString& type, const QString& text,
                       bool valid);
    static void Forget(sqlite3* db, const QString& owner, const QString& name, const QStringList& types);
    // DROP TYPE of a type that a table or another type uses: ORA-02303 unless FORCE.
    static void CheckDrop(sqlite3* db, const QString& database, const QString& owner, const QString& name, bool force);

    // The type name ("ADDRESS_T", "OWNER.ADDRESS_T") resolved in schema; nullptr when none.
    static OraTypeDescPtr Describe(sqlite3* db, const QString& schema, const QString& name);
    // The type kept ("OWNER.NAME") described, when it is a subtype of asked (UNDER it, at any
    // depth); null otherwise.
    static OraTypeDescPtr Subtype(sqlite3* db, const QString& kept, const OraTypeDescPtr& asked);
    // The constructor functions of every type of the user's schema, made again when other
    // sessions have changed the catalogue since seen (which then takes its version).
    static void RefreshConstructors(sqlite3* db, const QString& user, qint64& seen);
    // Columns whose declared type is a user type read as objects and collections, those of
    // the query's declared types too ("OWNER.TYPE" of a CAST).
    static void DescribeColumns(sqlite3* db, const QString& user, EmbeddedCursor& cursor, const QStringList& declared = {});
    // A CREATE TABLE text as SQLite takes it: the NESTED TABLE ... STORE AS clauses that a
    // nested table column needs (ORA-22913 without one) are checked and left out.
    static QString TableText(sqlite3* db, const QString& schema, const QString& sql);
    // A value given to one of the instance's SQL functions, as the server's value: a
    // number with all its digits, an empty text as NULL.
    static OraValue ArgumentValue(sqlite3_value* v);
};
