#pragma once

#include <QString>

struct sqlite3;

// ALTER SESSION SET CONSTRAINT[S] = IMMEDIATE | DEFERRED | DEFAULT: the session's mode for its
// deferrable constraints. Each transaction takes it as SET CONSTRAINTS ALL does, before its
// first write or SET CONSTRAINTS (DEFAULT leaves each key its own mode); the open transaction
// takes it at once.
class EmbeddedSessionConstraints {
public:
    // false for any other statement. firstChange: the open transaction's first change to a
    // foreign key's rows ("DELETE T"). Raises OraError: IMMEDIATE or DEFAULT with rows that
    // break a key keep the mode the session had.
    static bool AlterSession(sqlite3* db, const QString& user, const QString& sql, const QString& firstChange);
    // Before a writing statement or SET CONSTRAINTS: the transaction takes the session's mode
    // once. Outside a transaction a deferred mode defers the statement's foreign keys to its
    // own commit.
    static void Take(sqlite3* db, const QString& user);
    // Whether the session defers its deferrable keys (ALTER SESSION ... = DEFERRED).
    static bool Defers(sqlite3* db);
    static void TransactionEnded(sqlite3* db);
    static void Forget(sqlite3* db);
};
