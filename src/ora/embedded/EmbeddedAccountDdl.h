#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// CREATE and ALTER USER, CREATE, ALTER and DROP ROLE on the demo instance, read by a small
// grammar over the lexer's tokens and kept only in the catalogue: a user's authentication
// (password hash, EXTERNALLY or GLOBALLY AS its name, NO AUTHENTICATION), tablespaces,
// quotas, profile, expiry, lock and default roles; a role's identification. Each is allowed
// by the session's rights as the server allows it (CREATE USER, ALTER USER, CREATE ROLE,
// ALTER ANY ROLE or the role's ADMIN option, ...) and refused with the server's errors.
class EmbeddedAccountDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
    };

    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const Session& s, const QString& sql);

    // Whether the session may use the system privilege now (its user's grants, PUBLIC's and
    // its enabled roles').
    static bool SessionHolds(const Session& s, const QString& privilege);
    static QStringList SessionRoles(sqlite3* db);
    // Whether a role or user of that name exists.
    static bool IsRole(sqlite3* db, const QString& name);
    static bool IsUser(sqlite3* db, const QString& name);
};
