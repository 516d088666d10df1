#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// The demo instance's recycle bin. While the session's recyclebin parameter is on, DROP TABLE
// without PURGE keeps the table with its rows: its foreign keys go, and it, its indexes, its
// named constraints and its triggers take names of the bin (BIN$, 24 characters of a unique
// number in base 64, $0), so that the old names are free at once. The catalog lists what each
// drop put there; FLASHBACK TABLE ... TO BEFORE DROP gives a table its name back (its indexes,
// constraints and triggers keep theirs, as on the server), PURGE removes objects for good.
// Names here are the engine's (EmbeddedNames), as the statements hold them.
class EmbeddedRecycleBin {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
        QString schema; // where a name without its owner is
        // Runs a statement as the session's own, past the bin's refusals.
        std::function<void(const QString& sql)> run;
        // The kind of object holding a name of the tables' namespace; empty when none.
        std::function<QString(const QString& owner, const QString& name)> holder;
        // The hooks that fire a table's row triggers, dropped or made again.
        std::function<void(const QString& owner, const QString& table, bool install)> hooks;
    };

    static const char* CatalogTables();
    static QStringList Views(const QString& user, bool dba);
    // A name of the bin as the server forms it: 30 characters, unique.
    static QString NewName();
    // Whether the session's DROP TABLE goes to the bin.
    static bool On(sqlite3* db);
    // ORA-38301 for DML or DDL that names an object in the bin.
    static void CheckStatement(sqlite3* db, const QString& sql);
    // DROP TABLE of an existing table into the bin.
    static void Drop(const Session& s, const QString& owner, const QString& table);
    // Before DROP TYPE: the tables in owner's bin with columns of the type go for good.
    static void PurgeUsing(const Session& s, const QString& owner, const QString& database, const QString& type);
    // FLASHBACK TABLE ... TO BEFORE DROP [RENAME TO ...], PURGE TABLE, INDEX, RECYCLEBIN or
    // DBA_RECYCLEBIN; false for any other statement.
    static bool Run(const Session& s, const QString& sql);
};
