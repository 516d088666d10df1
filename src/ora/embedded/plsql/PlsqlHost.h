#pragma once

#include "ora/core/OraBind.h"
#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedSqlBinder.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class OraCursor;
class PlsqlUnit;
struct sqlite3;
struct sqlite3_stmt;

// What the PL/SQL engine needs of the session it runs in: its SQLite connection, its user and
// schemas, the SQL front end with the session's catalogue, statement preparation as the
// session prepares (the authorizer of other schemas' tables, the dictionary views refreshed),
// the server's errors for SQLite's failures, and its transaction, output buffer and module.
// The connection implements it; the engine includes nothing of the connection itself.
class PlsqlHost {
public:
    virtual ~PlsqlHost() = default;

    virtual sqlite3* Db() const = 0;
    virtual QString User() const = 0;          // the session's user
    virtual QString Schema() const = 0;        // where names without an owner resolve
    virtual QStringList Schemas() const = 0;   // every schema the session sees
    virtual int Sid() const = 0;
    // Set while a cancel of the running call is asked for.
    virtual const std::atomic<bool>& Cancelling() const = 0;
    // The session waits idle (a sleep) or no longer does.
    virtual void IdleWait(bool on) = 0;

    // A query or DML statement of Oracle SQL translated for the session's catalogue, the names
    // and functions its tables do not hold asked of outer. Raises OraError (with the position
    // in sql) for what the statement does wrong.
    virtual EmbeddedDialect::Result Translate(const QString& sql, const EmbeddedSqlBinder::Outer& outer) = 0;
    // The translation prepared as the session prepares its own. Raises OraError.
    virtual sqlite3_stmt* Prepare(const EmbeddedDialect::Result& translated, const QString& sql) = 0;
    // Before a prepared statement runs: the dictionary views it reads filled for now.
    virtual void BeforeRun(const QString& engineSql) = 0;
    // A SQL statement of a unit runs once more (the server's recursive SQL); schema: the one
    // it was parsed in, the unit owner's, or empty for an anonymous block's.
    virtual void Executed(const QString& /*sql*/, const QString& /*schema*/) {}
    // The server's error for SQLite's failure of a statement. Raises OraError.
    [[noreturn]] virtual void Raise(int rc, const EmbeddedDialect::Result& translated, const QString& sql) = 0;
    // A statement the front end does not translate (MERGE, LOCK TABLE, SET TRANSACTION, DDL)
    // run as the session runs it. Raises OraError.
    virtual std::unique_ptr<OraCursor> Run(const QString& sql, QVector<OraBind>& binds) = 0;
    // A statement of dynamic SQL (EXECUTE IMMEDIATE): DDL, DML or a block, run as the
    // client's own statement runs, its placeholders bound by name. Raises OraError.
    virtual std::unique_ptr<OraCursor> Dynamic(const QString& sql, QVector<OraBind>& binds) = 0;
    // A cursor variable's open statement handed to the client (a REF CURSOR bind): its rows
    // are read as the client fetches. Takes the statement over.
    virtual std::shared_ptr<OraCursor> ClientCursor(sqlite3_stmt* st, const EmbeddedDialect::Result& translated,
                                                    const QString& sql) = 0;

    // Whether the client works in a transaction of its own (else each call commits).
    virtual bool ClientTransaction() const = 0;
    // COMMIT and ROLLBACK inside a block, as the session's own statements make them.
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // An autonomous unit's transaction: the caller's pending work is set aside while it
    // exists, Resume (or its end) rolls back what the unit left and puts the caller's work
    // back. Pending: the unit has changes it has not committed.
    class Aside {
    public:
        virtual ~Aside() = default;
        virtual bool Pending() const = 0;
        virtual void Resume() = 0;
    };
    // Raises OraError.
    virtual std::unique_ptr<Aside> SetAside() = 0;
    // A writing statement about to be stepped whose calls of autonomous functions cannot wait
    // for it: they are made first, and the statement takes their results (null when it makes
    // none). Stepped: what its first step returned. Raises OraError.
    class Ahead {
    public:
        virtual ~Ahead() = default;
        virtual void Stepped(int rc) = 0;
    };
    virtual std::unique_ptr<Ahead> CallsFirst(sqlite3_stmt* dml) = 0;

    // A unit compiled again because it was INVALID when used: its status, errors and
    // dependencies are the dictionary's now (where the session's transaction allows).
    virtual void Recompiled(const PlsqlUnit& unit) = 0;

    // DBMS_OUTPUT's buffer of the session: its lines, the line being put, the bytes they
    // take of the room ENABLE gave (0: no limit), and whether GET_LINE(S) has read from it
    // (the next PUT then starts it anew).
    struct Output {
        bool enabled = false;
        QStringList lines;
        QString partial;
        qint64 limit = 20000;
        qint64 used = 0;
        bool reading = false;
    };
    virtual Output& OutputBuffer() = 0;
    // DBMS_STATS: the figures of a table (its columns and indexes with it), of an index, of
    // every table of a schema, or a table's figures deleted. Raises OraError.
    enum class Statistics : quint8 { GatherTable, GatherIndex, GatherSchema, DeleteTable };
    virtual void Gather(Statistics what, const QString& owner, const QString& name) = 0;
    // DBMS_MVIEW.REFRESH of the comma-separated views, each by its method letter. Raises OraError.
    virtual void RefreshMviews(const QString& list, const QString& methods) = 0;
    // DBMS_APPLICATION_INFO of the session, as V$SESSION shows it.
    virtual void SetModule(const QString& module, const QString& action) = 0;
    virtual QString Module() const = 0;
    virtual void SetClientInfo(const QString& info) = 0;
};
