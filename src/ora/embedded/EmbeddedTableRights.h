#pragma once

#include <QString>

struct sqlite3;

// What a user may do to another user's table: the object privileges granted to the user (or
// PUBLIC), and ALTER ANY TABLE. Another's table the user holds no privilege on does not exist
// for the user (ORA-00942); one seen through another privilege is ORA-01031.
class EmbeddedTableRights {
public:
    // ALTER TABLE of owner.table by user.
    static void CheckAlter(sqlite3* db, const QString& user, bool dba, const QString& owner, const QString& table);
    // A foreign key of a table of childOwner that refers to owner.table: the child's owner
    // needs REFERENCES on it, whoever runs the statement.
    static void CheckReferences(sqlite3* db, const QString& childOwner, const QString& owner, const QString& table);
};
