#pragma once

#include <QString>

#include <functional>

struct sqlite3;

// Enabled foreign keys the engine cannot keep: whose parent key lies in another schema, or is
// deferrable (found by a plain index). The engine keeps a foreign key only to a unique index
// of its own database, so the catalogue holds these and each connection holds them with
// triggers of its own: a child row without its parent fails (ORA-02291), a parent
// deleted or changed under its children fails (ORA-02292) or takes them along (ON DELETE
// CASCADE, SET NULL). The triggers reach the other schema's table through tvk_xk, which runs
// one statement of the instance's own when the row is written.
class EmbeddedCrossKeys {
public:
    static void Register(sqlite3* db);
    // This connection's triggers of a key that went or was disabled, at once: the statement
    // that follows may change the columns they name.
    static void Forget(sqlite3* db, const QString& owner, const QString& name);
    // Changes whenever such a key comes, goes or changes its state, or the parent table its
    // name (the catalogue then puts the key's row anew).
    static QString Stamp(sqlite3* db);
    // Makes the connection's triggers again. database: the name SQL gives an owner's schema
    // (main for the user's own), the schema attached first when it is not.
    static void Refresh(sqlite3* db, const std::function<QString(const QString& owner)>& database);
};
