#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// DROP USER [CASCADE] on the demo instance (the DROP USER privilege), and what a profile's
// drop does to the users that have it.
class EmbeddedUserDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
        // What the session must forget once a user and everything it owned are gone.
        std::function<void()> changed;
    };

    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const Session& s, const QString& sql);

    // A profile about to go: ORA-02382 while users have it, unless cascade gives them DEFAULT.
    static void ProfileDropping(sqlite3* db, const QString& profile, bool cascade);
};
