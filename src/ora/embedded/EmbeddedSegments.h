#pragma once

#include "ora/embedded/EmbeddedPhysicalClause.h"

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// One physical-attribute record per segment of the demo instance (a table, an index), kept
// in the catalog as CREATE and ALTER write it; ALL_TABLES, ALL_INDEXES and DBA_SEGMENTS read
// it, a value never written showing as the server shows it in a locally managed tablespace
// of automatic segment space. The tablespaces are those of the instance's files: SYSTEM
// (the catalogue's), USERS (the schemas') and TEMP (temporary, with no temp file); every
// schema segment lies in USERS.
class EmbeddedSegments {
public:
    // The catalog's table, made with the instance.
    static const char* CatalogTables();

    // A segment made now: its record holds what the statement wrote, and nothing older.
    // indexType: "NORMAL", "NORMAL/REV" or "BITMAP"; empty for a table.
    static void Created(sqlite3* db, const QString& owner, const QString& name, const QString& type,
                        const EmbeddedPhysicalClause::Attributes& a, const QString& indexType = QString());
    // An ALTER changed what a is set for; the rest stays.
    static void Altered(sqlite3* db, const QString& owner, const QString& name, const QString& type,
                        const EmbeddedPhysicalClause::Attributes& a);
    static void Renamed(sqlite3* db, const QString& owner, const QString& type, const QString& from, const QString& to);
    // Records of owner's segments that are no longer there go (a dropped table took its
    // indexes along, a dropped column its index). database: where the schema is attached.
    static void ForgetGone(sqlite3* db, const QString& owner, const QString& database);

    // A CREATE TABLE's physical clauses, its tablespace checked (throws the server's error);
    // nullopt for any other statement. schema: where a name without an owner resolves.
    struct CreatedTable {
        QString owner, name;
        EmbeddedPhysicalClause::Attributes attributes;
    };
    static std::optional<CreatedTable> ReadCreateTable(const QString& sql, const QString& schema, bool dba);

    // The server's error for a segment of owner's schema in tablespace name (as the
    // dictionary holds it); nothing when USERS.
    static void CheckTablespace(const QString& name, bool dba);
    // PERMANENT or TEMPORARY for a tablespace of the instance; empty for any other name.
    static QString Contents(const QString& tablespace);
    // The instance's tablespaces, and one's BLOCK_SIZE as DBA_TABLESPACES shows it (0 for any
    // other name).
    static QStringList Tablespaces();
    static qint64 BlockSize(const QString& tablespace);

    // The join that gives a view the record of a segment as s (owner and name are SQL
    // expressions), and a column of it with the value shown when none was written.
    static QString Join(const QString& owner, const QString& name, const QString& type);
    static QString Column(const char* column, const QString& unset);

    // SYS.DBA_TABLESPACES for a DBA and USER_TABLESPACES (the tablespaces the user has a
    // quota on: USERS, all three for a DBA).
    static QStringList Views(bool dba);
};
