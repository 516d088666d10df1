#include "ora/embedded/EmbeddedSecurityDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedUserDdl.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
enum class LimitUnit { Count, Bytes, Days, Function };

// The DEFAULT profile's limits as a new instance has them, but for PASSWORD_LIFE_TIME: the
// seeded accounts never age out.
const struct {
    const char* resource;
    const char* type;
    const char* limit;
    LimitUnit unit;
} kDefaultLimits[] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"CPU_PER_CALL", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"IDLE_TIME", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"CONNECT_TIME", "KERNEL", "UNLIMITED", LimitUnit::Count},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED", LimitUnit::Bytes},
    {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10", LimitUnit::Days},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "UNLIMITED", LimitUnit::Days},
    {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED", LimitUnit::Days},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED", LimitUnit::Days},
    {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL", LimitUnit::Function},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1", LimitUnit::Days},
    {"PASSWORD_GRACE_TIME", "PASSWORD", "7", LimitUnit::Days},
    {"INACTIVE_ACCOUNT_TIME", "PASSWORD", "UNLIMITED", LimitUnit::Days},
};

const QLatin1String kDefaultProfile("DEFAULT");

QString SecurityName(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}

void NeedsDbaRight(const EmbeddedSecurityDdl::Session& s)
{
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

bool HasProfile(sqlite3* db, const QString& name)
{
    return name == kDefaultProfile
           || !EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.profiles WHERE profile = ?1"), {name}).isEmpty();
}

OraError InvalidLimit(const QString& resource)
{
    return OraError::Server(2377, QStringLiteral("invalid profile limit %1").arg(resource));
}

double LimitNumber(const QString& text)
{
    return text.startsWith(u'.') ? (QStringLiteral("0") + text).toDouble() : text.toDouble();
}

// A number as the catalogue keeps it: whole, or with the fraction a division left.
QString StoredLimit(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString t = QString::number(v, 'f', 12);
    while (t.endsWith(u'0'))
        t.chop(1);
    return t;
}

// One limit as written, checked against its resource and turned into the stored text.
QString LimitValue(const QString& profile, const QString& resource, LimitUnit unit, const QString& written)
{
    const QString w = written.simplified().remove(u' ');
    const QString upper = w.toUpper();
    if (upper == QLatin1String("DEFAULT")) {
        // the DEFAULT profile is where DEFAULT leads, so it has no such limit of its own
        if (profile == kDefaultProfile)
            throw InvalidLimit(resource);
        return kDefaultProfile;
    }
    if (unit == LimitUnit::Function) {
        if (upper == QLatin1String("NULL"))
            return upper;
        // the demo keeps no password verify function
        throw OraError::Server(7443, QStringLiteral("function %1 not found").arg(SecurityName(written.trimmed())));
    }
    if (upper == QLatin1String("UNLIMITED"))
        return upper;
    static const QRegularExpression number(QStringLiteral("^(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+))([KM]?)(?:/(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(w);
    if (!m.hasMatch())
        throw InvalidLimit(resource);
    const bool scaled = !m.captured(2).isEmpty(), divided = m.hasCaptured(3) && !m.captured(3).isEmpty();
    double v = LimitNumber(m.captured(1));
    if (scaled && (unit != LimitUnit::Bytes || divided))
        throw InvalidLimit(resource);
    if (divided) {
        if (unit != LimitUnit::Days)
            throw InvalidLimit(resource);
        const double by = LimitNumber(m.captured(3));
        if (by == 0)
            throw OraError::Server(1476, QStringLiteral("divisor is equal to zero"));
        v /= by;
    }
    if (unit != LimitUnit::Days && v != std::floor(v))
        throw InvalidLimit(resource);
    if (scaled)
        v *= m.captured(2).toUpper() == QLatin1String("K") ? 1024 : 1024 * 1024;
    const bool graceMayBeZero = resource == QLatin1String("PASSWORD_GRACE_TIME") && v == 0;
    if ((v <= 0 && !graceMayBeZero) || (resource == QLatin1String("INACTIVE_ACCOUNT_TIME") && v < 15))
        throw InvalidLimit(resource);
    return StoredLimit(v);
}

// The limits of a CREATE or ALTER PROFILE, checked: each a resource of the DEFAULT profile,
// once. Each is [resource, type, stored limit].
QVector<QStringList> Limits(const QString& profile, const QString& text)
{
    QVector<QStringList> out;
    static const QRegularExpression pair(QStringLiteral("\\s*([A-Za-z_]+)\\s+(\"[^\"]+\"|-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:\\s*[KM]\\b)?"
                                                        "(?:\\s*/\\s*-?(?:\\d+(?:\\.\\d*)?|\\.\\d+))?|[A-Za-z][\\w$#]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    int at = 0;
    QStringList seen;
    while (at < text.size()) {
        const QRegularExpressionMatch m = pair.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
        const QString resource = m.captured(1).toUpper();
        const auto* known = std::find_if(std::begin(kDefaultLimits), std::end(kDefaultLimits),
                                         [&](const auto& l) { return resource == QLatin1String(l.resource); });
        if (known == std::end(kDefaultLimits) || seen.contains(resource))
            throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
        seen << resource;
        out.push_back({resource, QLatin1String(known->type), LimitValue(profile, resource, known->unit, m.captured(2))});
        at = int(m.capturedEnd());
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    }
    if (out.isEmpty())
        throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
    return out;
}

// The DEFAULT profile's limits as rows of a query.
QString DefaultProfileRows()
{
    QStringList limits;
    for (const auto& l : kDefaultLimits)
        limits << QStringLiteral("SELECT '%1' AS RESOURCE_NAME, '%2' AS RESOURCE_TYPE, '%3' AS LIMIT_VALUE")
                      .arg(QLatin1String(l.resource), QLatin1String(l.type), QLatin1String(l.limit));
    return limits.join(QStringLiteral(" UNION ALL "));
}
} // namespace

const char* EmbeddedSecurityDdl::CatalogTables()
{
    // A profile's limits as given; the DEFAULT profile's rows are the ones ALTER PROFILE changed.
    return "CREATE TABLE IF NOT EXISTS profiles(profile TEXT, resource_name TEXT, resource_type TEXT, limit_value TEXT,"
           " PRIMARY KEY(profile, resource_name));";
}

QStringList EmbeddedSecurityDdl::Views(bool dba)
{
    if (!dba)
        return {};
    // Days are shown with at most four decimals, cut rather than rounded, as the server does.
    const QString shown = QStringLiteral(
        "CASE WHEN v GLOB '*.*' THEN coalesce(nullif(rtrim(CASE WHEN substr(v, 1, instr(v, '.') - 1) = '0' THEN ''"
        " ELSE substr(v, 1, instr(v, '.') - 1) END || '.' || rtrim(substr(v, instr(v, '.') + 1, 4), '0'), '.'), ''), '0') ELSE v END");
    const QString own = QStringLiteral("(SELECT l.limit_value FROM tvkcat.profiles l WHERE l.profile = %1 AND l.resource_name = d.RESOURCE_NAME)");
    return {QStringLiteral("CREATE TEMP VIEW \"DBA_PROFILES\" AS SELECT PROFILE, RESOURCE_NAME, RESOURCE_TYPE, %1 AS \"LIMIT\","
                           " 'NO' AS COMMON, 'NO' AS INHERITED, 'NO' AS IMPLICIT FROM ("
                           "SELECT 'DEFAULT' AS PROFILE, d.RESOURCE_NAME, d.RESOURCE_TYPE, coalesce(%2, d.LIMIT_VALUE) AS v FROM (%4) d"
                           " UNION ALL SELECT tvk_text(p.profile), d.RESOURCE_NAME, d.RESOURCE_TYPE, coalesce(%3, 'DEFAULT')"
                           " FROM (SELECT DISTINCT profile FROM tvkcat.profiles WHERE profile <> 'DEFAULT') p, (%4) d)")
                .arg(shown, own.arg(QStringLiteral("'DEFAULT'")), own.arg(QStringLiteral("p.profile")), DefaultProfileRows())};
}

std::optional<double> EmbeddedSecurityDdl::Limit(sqlite3* db, const QString& prefix, const QString& profile, const QString& resource)
{
    const auto own = [&](const QString& p) {
        return EmbeddedSql::Rows(db, QStringLiteral("SELECT limit_value FROM %1profiles WHERE profile = ?1 AND resource_name = ?2").arg(prefix),
                                 {p, resource})
            .value(0)
            .value(0);
    };
    QString v = own(profile);
    if (v.isEmpty() || v == kDefaultProfile)
        v = own(kDefaultProfile);
    if (v.isEmpty())
        for (const auto& l : kDefaultLimits)
            if (resource == QLatin1String(l.resource))
                v = QLatin1String(l.limit);
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

bool EmbeddedSecurityDdl::Run(const Session& s, const QString& sql)
{
    const auto match = [&sql](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption
                                                                    | QRegularExpression::DotMatchesEverythingOption)
            .match(sql);
    };
    QRegularExpressionMatch m;
    if ((m = match("^\\s*(CREATE|ALTER)\\s+PROFILE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+LIMIT\\b(.*?)\\s*;?\\s*$")).hasMatch()) {
        NeedsDbaRight(s);
        const bool create = m.captured(1).toUpper() == QLatin1String("CREATE");
        const QString profile = SecurityName(m.captured(2));
        if (!create && !HasProfile(s.db, profile))
            throw OraError::Server(2380, QStringLiteral("profile %1 does not exist").arg(profile));
        const QVector<QStringList> limits = Limits(profile, m.captured(3));
        if (create && HasProfile(s.db, profile))
            throw OraError::Server(2379, QStringLiteral("profile %1 already exists").arg(profile));
        EmbeddedSql::Exec(s.db, QStringLiteral("SAVEPOINT tvk_profile"));
        try {
            for (const QStringList& l : limits)
                EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.profiles VALUES (?1, ?2, ?3, ?4)"),
                                 {profile, l[0], l[1], l[2]});
        } catch (...) {
            EmbeddedSql::Exec(s.db, QStringLiteral("ROLLBACK TO tvk_profile; RELEASE tvk_profile"));
            throw;
        }
        EmbeddedSql::Exec(s.db, QStringLiteral("RELEASE tvk_profile"));
        return true;
    }
    if ((m = match("^\\s*DROP\\s+PROFILE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(\\s+CASCADE)?\\s*;?\\s*$")).hasMatch()) {
        NeedsDbaRight(s);
        const QString profile = SecurityName(m.captured(1));
        if (profile == kDefaultProfile)
            throw OraError::Server(2381, QStringLiteral("cannot drop PUBLIC_DEFAULT profile"));
        if (!HasProfile(s.db, profile))
            throw OraError::Server(2380, QStringLiteral("profile %1 does not exist").arg(profile));
        EmbeddedUserDdl::ProfileDropping(s.db, profile, !m.captured(2).isEmpty());
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.profiles WHERE profile = ?1"), {profile});
        return true;
    }
    return false;
}
