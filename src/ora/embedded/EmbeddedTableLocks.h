#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The tables a connection's open transaction has changed, the DML locks (V$LOCK's TM rows)
// it holds until it ends: each table a row went into, and each table a statement that ran
// is to change, also when it changed no row (as the server locks the table before it looks
// for rows). A statement waiting for a row lock holds its tables' locks already. Each is
// kept per connection handle.
class EmbeddedTableLocks {
public:
    // Notes every row the connection writes into a schema's table (SQLite's update hook), and
    // the end of its transactions by rollback (the connection's commit hook calls Ended).
    static void Install(sqlite3* db);
    // The statement being prepared writes into the table (from the connection's authorizer).
    static void StatementWrites(sqlite3* db, const char* database, const char* table);
    // A new call: the tables its statement is to change are noted anew (those of the one
    // before count when it wrote).
    static void CallStarted(sqlite3* db);
    // The tables held, as owner and upper-case table name joined by a double quote (which no
    // name holds), in the order first changed: those of the open transaction, and with
    // waiting those of the statement running now. Nothing once the transaction has ended.
    static QStringList Held(sqlite3* db, bool waiting);
    // A savepoint of the transaction, and the rollback to it, which lets go of the tables
    // locked since (a savepoint made again under its name moves).
    static void Savepoint(sqlite3* db, const QString& name);
    static void RolledBackTo(sqlite3* db, const QString& name);
    // The transaction commits or rolls back (SQLite's commit and rollback hooks): its
    // locks are gone.
    static void Ended(sqlite3* db);
    // The connection closes.
    static void Forget(sqlite3* db);

    static QString Entry(const QString& owner, const QString& table);
    static QString Owner(const QString& entry);
    static QString Table(const QString& entry);
};
