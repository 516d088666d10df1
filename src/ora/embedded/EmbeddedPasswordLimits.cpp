#include "ora/embedded/EmbeddedPasswordLimits.h"

#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedSecurityDdl.h"
#include "ora/embedded/EmbeddedSql.h"

#include <cmath>
#include <mutex>

namespace {
std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

const QString kLimitDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString DateText(const QDateTime& at)
{
    return at.toString(kLimitDateFormat);
}

QDateTime DateAt(const QString& text)
{
    return QDateTime::fromString(text, kLimitDateFormat);
}

QDateTime DaysLater(const QDateTime& from, double days)
{
    return from.addMSecs(qint64(std::llround(days * 86400000.0)));
}

struct LimitedAccount {
    bool exists = false;
    bool locked = false, expired = false, timed = false;
    QString profile, hash;
    QDateTime lockDate, created, changed, graceEnd;
    int failures = 0;
};

LimitedAccount ReadAccount(sqlite3* db, const QString& p, const QString& user)
{
    LimitedAccount a;
    const QVector<QStringList> rows = EmbeddedSql::Rows(
        db, QStringLiteral("SELECT u.locked, u.expired, u.profile, u.hash, u.lock_date, u.created, a.failed_logins, a.timed_lock,"
                           " a.password_changed, a.grace_end FROM %1users u LEFT JOIN %1account_limits a ON a.user_name = u.name"
                           " WHERE u.name = ?1").arg(p),
        {user});
    if (rows.isEmpty())
        return a;
    const QStringList& r = rows[0];
    a.exists = true;
    a.locked = r[0] == QLatin1String("1");
    a.expired = r[1] == QLatin1String("1");
    a.profile = r[2];
    a.hash = r[3];
    a.lockDate = DateAt(r[4]);
    a.created = DateAt(r[5]);
    a.failures = r[6].toInt();
    a.timed = r[7] == QLatin1String("1");
    a.changed = DateAt(r[8]);
    a.graceEnd = DateAt(r[9]);
    return a;
}

// The user's row of account_limits, made when missing, set as assignments say.
void SetAccountLimits(sqlite3* db, const QString& p, const QString& user, const QString& assignments, QStringList binds = {})
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR IGNORE INTO %1account_limits(user_name) VALUES (?1)").arg(p), {user});
    binds.prepend(user);
    EmbeddedSql::Run(db, QStringLiteral("UPDATE %1account_limits SET %2 WHERE user_name = ?1").arg(p, assignments), binds);
}

void SetUserRow(sqlite3* db, const QString& p, const QString& user, const QString& assignments, QStringList binds = {})
{
    binds.prepend(user);
    EmbeddedSql::Run(db, QStringLiteral("UPDATE %1users SET %2 WHERE name = ?1").arg(p, assignments), binds);
}

std::optional<double> ProfileLimit(sqlite3* db, const QString& p, const LimitedAccount& a, const char* resource)
{
    return EmbeddedSecurityDdl::Limit(db, p, a.profile, QLatin1String(resource));
}
} // namespace

const char* EmbeddedPasswordLimits::CatalogTables()
{
    // What the password limits keep of each account beside its users row; dates as
    // datetime('now','localtime') writes them.
    return "CREATE TABLE IF NOT EXISTS account_limits(user_name TEXT PRIMARY KEY, failed_logins INTEGER NOT NULL DEFAULT 0,"
           " timed_lock INTEGER NOT NULL DEFAULT 0, password_changed DATE, grace_end DATE);"
           "CREATE TABLE IF NOT EXISTS password_history(user_name TEXT, hash TEXT NOT NULL, retired DATE NOT NULL);";
}

void EmbeddedPasswordLimits::SetClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

QDateTime EmbeddedPasswordLimits::Now()
{
    std::function<QDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        clock = g_clock;
    }
    QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

void EmbeddedPasswordLimits::FailedLogon(sqlite3* db, const QString& p, const QString& user)
{
    const LimitedAccount a = ReadAccount(db, p, user);
    if (!a.exists || a.locked)
        return;
    SetAccountLimits(db, p, user, QStringLiteral("failed_logins = failed_logins + 1"));
    const std::optional<double> attempts = ProfileLimit(db, p, a, "FAILED_LOGIN_ATTEMPTS");
    if (attempts && a.failures + 1 >= *attempts) {
        SetUserRow(db, p, user, QStringLiteral("locked = 1, lock_date = ?2"), {DateText(Now())});
        SetAccountLimits(db, p, user, QStringLiteral("timed_lock = 1"));
    }
}

std::optional<OraError> EmbeddedPasswordLimits::GoodLogon(sqlite3* db, const QString& p, const QString& user)
{
    const LimitedAccount a = ReadAccount(db, p, user);
    const QDateTime now = Now();
    if (a.locked) {
        const std::optional<double> lockTime = a.timed ? ProfileLimit(db, p, a, "PASSWORD_LOCK_TIME") : std::nullopt;
        if (!lockTime || !a.lockDate.isValid() || now < DaysLater(a.lockDate, *lockTime))
            throw OraError::Server(28000, QStringLiteral("The account is locked."));
        SetUserRow(db, p, user, QStringLiteral("locked = 0, lock_date = NULL"));
        SetAccountLimits(db, p, user, QStringLiteral("failed_logins = 0, timed_lock = 0"));
    }
    if (a.expired)
        throw OraError::Server(28001, QStringLiteral("the password has expired"));
    if (a.failures > 0 && !a.locked)
        SetAccountLimits(db, p, user, QStringLiteral("failed_logins = 0"));
    const std::optional<double> life = ProfileLimit(db, p, a, "PASSWORD_LIFE_TIME");
    const QDateTime changed = a.changed.isValid() ? a.changed : a.created;
    if (!life || !changed.isValid() || now < DaysLater(changed, *life))
        return std::nullopt;
    // The grace time begins at the first logon after the life time.
    QDateTime graceEnd = a.graceEnd;
    if (!graceEnd.isValid()) {
        const std::optional<double> grace = ProfileLimit(db, p, a, "PASSWORD_GRACE_TIME");
        if (!grace)
            return std::nullopt;
        graceEnd = DaysLater(now, *grace);
        SetAccountLimits(db, p, user, QStringLiteral("grace_end = ?2"), {DateText(graceEnd)});
        SetUserRow(db, p, user, QStringLiteral("expiry_date = ?2"), {DateText(graceEnd)});
    }
    if (now >= graceEnd) {
        SetUserRow(db, p, user, QStringLiteral("expired = 1, expiry_date = ?2"), {DateText(graceEnd)});
        throw OraError::Server(28001, QStringLiteral("the password has expired"));
    }
    const int days = int(std::ceil(double(now.msecsTo(graceEnd)) / 86400000.0));
    return OraError::Server(28002, QStringLiteral("the password will expire within %1 days").arg(days));
}

void EmbeddedPasswordLimits::PasswordChanging(sqlite3* db, const QString& p, const QString& user, const QString& newPassword)
{
    const LimitedAccount a = ReadAccount(db, p, user);
    if (!a.exists)
        return;
    const QDateTime now = Now();
    const std::optional<double> reuseTime = ProfileLimit(db, p, a, "PASSWORD_REUSE_TIME");
    const std::optional<double> reuseMax = ProfileLimit(db, p, a, "PASSWORD_REUSE_MAX");
    // Both unlimited: any password again. One of them unlimited: never the same one again.
    // Both set: after that many days and that many changes since.
    if (reuseTime || reuseMax) {
        const OraError refused = OraError::Server(28007, QStringLiteral("the password cannot be reused"));
        if (!a.hash.isEmpty() && EmbeddedInstance::VerifyPassword(a.hash, newPassword))
            throw refused;
        const QVector<QStringList> history = EmbeddedSql::Rows(
            db, QStringLiteral("SELECT h.hash, h.retired, (SELECT count(*) FROM %1password_history n WHERE n.user_name = h.user_name"
                               " AND n.rowid > h.rowid) FROM %1password_history h WHERE h.user_name = ?1").arg(p),
            {user});
        for (const QStringList& h : history) {
            if (!EmbeddedInstance::VerifyPassword(h[0], newPassword))
                continue;
            const int changesSince = h[2].toInt() + 1;
            const bool longEnough = reuseTime && now >= DaysLater(DateAt(h[1]), *reuseTime);
            const bool changedEnough = reuseMax && changesSince >= *reuseMax;
            if (!longEnough || !changedEnough)
                throw refused;
        }
    }
    if (!a.hash.isEmpty())
        EmbeddedSql::Run(db, QStringLiteral("INSERT INTO %1password_history VALUES (?1, ?2, ?3)").arg(p), {user, a.hash, DateText(now)});
    SetAccountLimits(db, p, user, QStringLiteral("password_changed = ?2, grace_end = NULL"), {DateText(now)});
}

void EmbeddedPasswordLimits::LockSet(sqlite3* db, const QString& p, const QString& user, bool locked)
{
    SetAccountLimits(db, p, user, locked ? QStringLiteral("timed_lock = 0") : QStringLiteral("timed_lock = 0, failed_logins = 0"));
}

void EmbeddedPasswordLimits::CheckSessions(sqlite3* db, const QString& user)
{
    if (EmbeddedParameters::Value(db, QStringLiteral("resource_limit")).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0)
        return;
    const QString profile = EmbeddedSql::Rows(db, QStringLiteral("SELECT profile FROM tvkcat.users WHERE name = ?1"), {user}).value(0).value(0);
    const std::optional<double> limit = EmbeddedSecurityDdl::Limit(db, QStringLiteral("tvkcat."), profile, QStringLiteral("SESSIONS_PER_USER"));
    if (!limit)
        return;
    int open = 0;
    for (const EmbeddedInstance::SessionInfo& s : EmbeddedInstance::Get().AllSessions())
        if (s.user == user && !s.killed)
            ++open;
    if (open >= *limit)
        throw OraError::Server(2391, QStringLiteral("exceeded simultaneous SESSIONS_PER_USER limit"));
}
