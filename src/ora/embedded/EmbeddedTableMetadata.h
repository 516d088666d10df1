#pragma once

#include <QHash>
#include <QString>

struct sqlite3;

// A table's DDL as DBMS_METADATA writes it on the demo instance, read from the instance's
// own dictionary views: GET_DDL of the table (its constraints inline, its physical clause
// from the segment record, the partition clause of a partitioned table) and GET_DEPENDENT_DDL
// of its indexes, constraints, referential constraints and triggers, each under the
// session's transform parameters (missing ones at their defaults).
class EmbeddedTableMetadata {
public:
    // Empty when the session sees no such table.
    static QString Ddl(sqlite3* db, const QString& owner, const QString& name, const QHash<QString, bool>& transforms);
    // dependent: "INDEX", "CONSTRAINT", "REF_CONSTRAINT" or "TRIGGER"; empty when the table
    // has none of that kind (the caller answers ORA-31608).
    static QString Dependent(sqlite3* db, const QString& owner, const QString& table, const QString& dependent,
                             const QHash<QString, bool>& transforms);
    // GET_DDL of one constraint: a foreign key when referential (REF_CONSTRAINT), else a
    // primary, unique, NOT NULL or CHECK constraint (CONSTRAINT); empty when there is none.
    static QString ConstraintDdl(sqlite3* db, const QString& owner, const QString& name, bool referential,
                                 const QHash<QString, bool>& transforms);
    // GET_DDL of one trigger; empty when there is none.
    static QString TriggerDdl(sqlite3* db, const QString& owner, const QString& name, const QHash<QString, bool>& transforms);
};
