#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// What a DBA does to the demo instance's users: ALTER USER ... ACCOUNT LOCK or UNLOCK and
// PROFILE, GRANT of roles, DROP USER [CASCADE]. A user's lock and profile are kept in the
// catalogue beside the user (DBA_USERS shows them); a locked user's logon is refused.
class EmbeddedUserDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
        // What the session must forget once a user and everything it owned are gone.
        std::function<void()> changed;
    };

    static const char* CatalogTables();
    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const Session& s, const QString& sql);

    // Read on the catalogue's own connection (its tables unqualified).
    static bool IsLocked(sqlite3* catalog, const QString& user);
    // A profile about to go: ORA-02382 while users have it, unless cascade gives them DEFAULT.
    static void ProfileDropping(sqlite3* db, const QString& profile, bool cascade);
    // The roles every instance has, granted or not.
    static bool IsBuiltInRole(const QString& role);
};
