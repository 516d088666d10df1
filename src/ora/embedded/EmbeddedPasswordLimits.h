#pragma once

#include "ora/core/OraError.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

// The password limits of the users' profiles, held at every logon to the demo instance and
// at every password change: failed logons lock the account for PASSWORD_LOCK_TIME, a
// password older than PASSWORD_LIFE_TIME enters its grace time and then expires, a password
// used before is refused while PASSWORD_REUSE_TIME and PASSWORD_REUSE_MAX say so (the
// history keeps hashes only), and SESSIONS_PER_USER holds while resource_limit is TRUE.
// prefix names the catalogue: "tvkcat." on a session, empty on the catalogue itself.
class EmbeddedPasswordLimits {
public:
    static const char* CatalogTables();

    // The clock the limits are measured by; an empty function is the wall clock.
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime Now();

    // A wrong password for the user: counted, and the account locked at FAILED_LOGIN_ATTEMPTS.
    static void FailedLogon(sqlite3* db, const QString& prefix, const QString& user);
    // The right password: ORA-28000 for a locked account (a timed lock whose time is over
    // ends here), ORA-28001 for an expired password; ORA-28002 returned as the warning of a
    // logon in the grace time. The count of failures starts again.
    static std::optional<OraError> GoodLogon(sqlite3* db, const QString& prefix, const QString& user);
    // Before the user's password becomes newPassword: ORA-28007 for one the reuse limits
    // keep; else the one it replaces goes into the history and the life time starts again.
    static void PasswordChanging(sqlite3* db, const QString& prefix, const QString& user, const QString& newPassword);
    // ACCOUNT LOCK or UNLOCK: a lock so set is no timed one, an unlock forgets the failures.
    static void LockSet(sqlite3* db, const QString& prefix, const QString& user, bool locked);
    // On a new session's own connection: ORA-02391 when the user has SESSIONS_PER_USER
    // sessions already, every program's counted.
    static void CheckSessions(sqlite3* db, const QString& user);
};
