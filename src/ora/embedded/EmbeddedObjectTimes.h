#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The creation and last DDL times of the demo instance's objects (ALL_OBJECTS.CREATED and
// LAST_DDL_TIME, ALL_CONSTRAINTS.LAST_CHANGE), kept in the catalog per owner, name and
// type. An object gets its creation time when DDL makes it; each later DDL on it (ALTER,
// GRANT, COMMENT, TRUNCATE, COMPILE, CREATE OR REPLACE) moves its last DDL time and keeps
// the creation time; a dropped object's times go with it. Tables, views, indexes (those of
// keys too) and constraints live in the schema files, where any statement may make or
// change them: after DDL the schemas whose files changed are compared with the times kept.
class EmbeddedObjectTimes {
public:
    // The catalog's table, made with the instance.
    static const char* CatalogTables();
    // The trigger that gives each row of a catalogue table with an object_id column (made
    // for an object) the next object number, whichever path records it: a number is never
    // given twice, as the server never reuses an OBJECT_ID.
    static QString Numbered(const char* table);

    // An object touched by DDL: made now when it has no times yet, else its last DDL time
    // is now. db is a session's connection (the catalog attached as tvkcat); the time is
    // written in the session's current transaction or savepoint.
    static void Touched(sqlite3* db, const QString& owner, const QString& name, const QString& type);
    // The objects are gone: an object made later under the name is a new one.
    static void Dropped(sqlite3* db, const QString& owner, const QString& name, const QStringList& types);
    // A renamed object keeps its creation time.
    static void Renamed(sqlite3* db, const QString& owner, const QString& type, const QString& from, const QString& to);

    // After a DDL statement of user that succeeded: the target it names (CREATE or ALTER of
    // a table, view or index) is touched, the schemas whose files changed since their times
    // were last taken are compared object by object (new ones made now, changed ones touched,
    // gone ones forgotten), and times of stored objects no longer there are forgotten.
    // schemas and databases are the session's schema names and the names it attached them
    // under. A failure leaves the times as they were: the statement itself stands.
    static void AfterDdl(sqlite3* db, const QString& user, const QString& sql, const QStringList& schemas,
                         const QStringList& databases);
    // The comparison alone, for a session that logs on after another program changed a schema.
    static void Reconcile(sqlite3* db, const QStringList& schemas, const QStringList& databases);

    // A scalar subquery of the catalog's times, for the dictionary views: column is
    // "created", "last_ddl_time" or "object_id" (the object's number, ALL_OBJECTS.OBJECT_ID,
    // kept from its making to its drop, also through a rename); owner, name and type are SQL
    // expressions. It keeps the catalog's DATE type.
    static QString Column(const QString& column, const QString& owner, const QString& name, const QString& type);
    // The same times as a LEFT JOIN of the catalog's row, named alias, for a view that reads
    // several of them per row: a correlated subquery opens and closes its cursor on every row,
    // which costs more than the rest of a large listing. The key is unique, so each row keeps
    // its one match or NULLs, as the subqueries give.
    static QString Join(const QString& alias, const QString& owner, const QString& name, const QString& type);
};
