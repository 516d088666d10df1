#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// Global temporary tables. The catalogue keeps each one's definition as an empty table of its
// schema, so the dictionary, grants and DDL see it as any table; a session's rows live in a
// table of its own connection's TEMP database, made at the session's first use, which every
// statement naming the table reads and writes instead (the binder asks for it by name).
class EmbeddedTempTables {
public:
    // tvkcat's list of the temporary tables and how long their rows last.
    static const char* CatalogTables();
    // tvk_temporary_bound(owner, name): the session holds rows of the table (its copy's
    // insert trigger says so).
    static void Register(sqlite3* db);
    // The engine's name of the session's own rows of owner.table (made now if the session has
    // none yet, or if the definition changed while it held none); empty for any other table.
    // database: where the definition lives, as SQL names it.
    static QString SessionRows(sqlite3* db, const QString& database, const QString& owner, const QString& table);
    // What the translator's cache depends on: the session's copies as they are now (a rollback
    // may have taken one back). Empty for a session that never made one.
    static QString Stamp(sqlite3* db);
    // The server's transaction ends (COMMIT, ROLLBACK, the commit around DDL, a statement that
    // commits itself): ON COMMIT DELETE ROWS tables lose the session's rows, before the commit.
    static void TransactionEnds(sqlite3* db);
    // Whether the open transaction wrote rows of a temporary table.
    static bool Written(sqlite3* db);
    // The session ends: its rows go with its connection.
    static void Forget(sqlite3* db);
    // The columns of the dictionary views: TEMPORARY ('Y' or 'N') and DURATION of a table,
    // with owner and name as SQL expressions.
    static QString TemporaryColumn(const QString& owner, const QString& name);
    static QString DurationColumn(const QString& owner, const QString& name);
    // An engine's message with the session's copies called by their tables' names.
    static QString Unmasked(const QString& message);
    // The ON COMMIT clause DBMS_METADATA writes for a temporary table, else empty.
    static QString OnCommitClause(sqlite3* db, const QString& owner, const QString& name);

    // DDL about temporary tables, and DDL they refuse. run executes a statement of the
    // connection's own (the table's definition as a plain table's).
    struct Session {
        sqlite3* db;
        QString schema; // the current schema
        std::function<QString(const QString& owner)> database;
        std::function<void(const QString& sql)> run;
    };
    // Whether Run takes the statement: CREATE GLOBAL TEMPORARY TABLE, or DDL naming one.
    static bool Claims(sqlite3* db, const QString& schema, const QString& sql);
    static void Run(const Session& s, const QString& sql);
};
