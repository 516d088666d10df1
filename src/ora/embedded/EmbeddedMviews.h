#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// Materialized views of the demo instance. A view keeps its rows in a container table of
// its name, made by the statement's path of CREATE TABLE ... AS, so that the dictionary and
// the segment records show it as any table; the catalogue holds what the table does not:
// the query, the build, refresh and rewrite settings, the staleness and the last refresh.
// Triggers of the engine on each master mark the views over it STALE as rows change (a
// rollback takes the mark back), and keep a container written only by its refreshes unless
// it was made FOR UPDATE. A fast refresh reads the master's log (EmbeddedMviewLogs): the
// rows of each key logged since the view's last refresh are taken out and read anew.
// START WITH and NEXT are kept and never fire, as on an instance without job queue
// processes; query rewrite is kept and never used (query_rewrite_enabled is FALSE).
class EmbeddedMviews {
public:
    // What the statements need of the session that runs them.
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        QString currentSchema;
        bool dba = false;
        // The database an owner's schema is attached under; empty for a schema the session lacks.
        std::function<QString(const QString& owner)> database;
        // A query of Oracle SQL as the engine runs it.
        std::function<QString(const QString& query)> translate;
        // A statement of its own through the session (CREATE TABLE, DROP TABLE ...), with
        // the commits DDL makes around it.
        std::function<void(const QString& sql)> execute;
        // Ends the session's transaction as DDL does, so that the catalogue's rows stand.
        std::function<void()> commit;
    };

    static const char* CatalogTables();
    // tvk_mview_changed(owner, master) and tvk_mview_writing(), which the triggers call.
    static void Register(sqlite3* db);

    // CREATE, ALTER or DROP of a MATERIALIZED VIEW or its LOG (also spelt SNAPSHOT).
    static bool Claims(const QString& sql);
    // Runs such a statement; throws the server's error.
    static void Run(const Session& s, const QString& sql);
    // DROP TABLE of a view's container (ORA-12083), or of a master with a log, which goes
    // with its table: true when it ran here.
    static bool DropTable(const Session& s, const QString& sql);

    // DBMS_MVIEW.REFRESH: the comma-separated views, each by its method letter ('C'
    // complete, 'F' fast, '?' force, 'A' always complete; none: the view's own method).
    static void Refresh(const Session& s, const QString& list, const QString& methods);
    // The masters the session's transaction changed are noted as its rows are written, and
    // the views over them marked STALE once it commits: the catalogue is written apart from
    // the user's transaction, which may have read it long before.
    static bool Pending(sqlite3* db);
    // Before the commit: the ON COMMIT views over those masters take the changes, in it.
    static void BeforeCommit(const Session& s);
    // After it: the marks and the refreshed views' states.
    static void AfterCommit(const Session& s);
    static void RolledBack(sqlite3* db);

    // DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW', name, owner); empty when there is none.
    static QString Ddl(sqlite3* db, const QString& owner, const QString& name, bool terminator);

    // A row of the catalogue a refresh writes: at once, or once the refreshing transaction committed.
    static void CatalogWrite(sqlite3* db, const QString& sql, const QStringList& binds);

    // The engine's triggers on a master table, made again from the catalogue: staleness for
    // the views over it, the log's rows when it has one. database: where it is kept.
    static void InstallMasterTriggers(sqlite3* db, const QString& database, const QString& owner, const QString& master);
};
