#include "ora/embedded/EmbeddedSecurityDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedUserDdl.h"

#include <QRegularExpression>

namespace {
// The DEFAULT profile's limits, as a new instance has them.
const struct {
    const char* resource;
    const char* type;
    const char* limit;
} kDefaultLimits[] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"},          {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"},          {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"}, {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
    {"IDLE_TIME", "KERNEL", "UNLIMITED"},                {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED"},              {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "180"},           {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"},     {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1"},             {"PASSWORD_GRACE_TIME", "PASSWORD", "7"},
    {"INACTIVE_ACCOUNT_TIME", "PASSWORD", "UNLIMITED"},
};

QString SecurityName(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}

void NeedsDbaRight(const EmbeddedSecurityDdl::Session& s)
{
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

bool Listed(sqlite3* db, const QString& sql, const QString& name)
{
    return !EmbeddedSql::Rows(db, sql, {name}).isEmpty();
}

bool HasProfile(sqlite3* db, const QString& name)
{
    return name == QLatin1String("DEFAULT") || Listed(db, QStringLiteral("SELECT 1 FROM tvkcat.profiles WHERE profile = ?1"), name);
}

// The limits of a CREATE PROFILE, checked: each a resource of the DEFAULT profile, once.
QVector<QStringList> Limits(const QString& text)
{
    QVector<QStringList> out;
    static const QRegularExpression pair(QStringLiteral("\\s*([A-Za-z_]+)\\s+(UNLIMITED|DEFAULT|NULL|[\\d.]+(?:\\s*/\\s*\\d+)?|\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    int at = 0;
    QStringList seen;
    while (at < text.size()) {
        const QRegularExpressionMatch m = pair.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
        const QString resource = m.captured(1).toUpper();
        QString type;
        for (const auto& l : kDefaultLimits)
            if (resource == QLatin1String(l.resource))
                type = QLatin1String(l.type);
        if (type.isEmpty() || seen.contains(resource))
            throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
        seen << resource;
        const QString value = m.captured(2).toUpper().remove(u' ');
        // a kernel limit is a whole number; only password limits take fractions or a function
        static const QRegularExpression kernelValue(QStringLiteral("^(UNLIMITED|DEFAULT|\\d+)$"));
        if (type == QLatin1String("KERNEL") && !kernelValue.match(value).hasMatch())
            throw OraError::Server(2377, QStringLiteral("invalid resource limit"));
        out.push_back({resource, type, value});
        at = int(m.capturedEnd());
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    }
    if (out.isEmpty())
        throw OraError::Server(2376, QStringLiteral("invalid or redundant resource"));
    return out;
}
} // namespace

const char* EmbeddedSecurityDdl::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS profiles(profile TEXT, resource_name TEXT, resource_type TEXT, limit_value TEXT,"
           " PRIMARY KEY(profile, resource_name));";
}

QStringList EmbeddedSecurityDdl::Views(bool dba)
{
    if (!dba)
        return {};
    QStringList limits;
    for (const auto& l : kDefaultLimits)
        limits << QStringLiteral("SELECT '%1' AS RESOURCE_NAME, '%2' AS RESOURCE_TYPE, '%3' AS LIMIT_VALUE")
                      .arg(QLatin1String(l.resource), QLatin1String(l.type), QLatin1String(l.limit));
    const QString defaults = limits.join(QStringLiteral(" UNION ALL "));
    return {
            // a limit not given is the DEFAULT profile's
            QStringLiteral("CREATE TEMP VIEW \"DBA_PROFILES\" AS SELECT 'DEFAULT' AS PROFILE, RESOURCE_NAME, RESOURCE_TYPE,"
                           " LIMIT_VALUE AS \"LIMIT\", 'NO' AS COMMON FROM (%1)"
                           " UNION ALL SELECT tvk_text(p.profile), d.RESOURCE_NAME, d.RESOURCE_TYPE,"
                           " coalesce((SELECT l.limit_value FROM tvkcat.profiles l WHERE l.profile = p.profile"
                           " AND l.resource_name = d.RESOURCE_NAME), 'DEFAULT'), 'NO'"
                           " FROM (SELECT DISTINCT profile FROM tvkcat.profiles) p, (%1) d")
                .arg(defaults)};
}

bool EmbeddedSecurityDdl::Run(const Session& s, const QString& sql)
{
    const auto match = [&sql](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption
                                                                    | QRegularExpression::DotMatchesEverythingOption)
            .match(sql);
    };
    QRegularExpressionMatch m;
    if ((m = match("^\\s*CREATE\\s+PROFILE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+LIMIT\\s+(.*?)\\s*;?\\s*$")).hasMatch()) {
        NeedsDbaRight(s);
        const QString profile = SecurityName(m.captured(1));
        const QVector<QStringList> limits = Limits(m.captured(2));
        if (HasProfile(s.db, profile))
            throw OraError::Server(2379, QStringLiteral("profile %1 already exists").arg(profile));
        for (const QStringList& l : limits)
            EmbeddedSql::Run(s.db, QStringLiteral("INSERT INTO tvkcat.profiles VALUES (?1, ?2, ?3, ?4)"), {profile, l[0], l[1], l[2]});
        return true;
    }
    if ((m = match("^\\s*DROP\\s+PROFILE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(\\s+CASCADE)?\\s*;?\\s*$")).hasMatch()) {
        NeedsDbaRight(s);
        const QString profile = SecurityName(m.captured(1));
        if (profile == QLatin1String("DEFAULT"))
            throw OraError::Server(2381, QStringLiteral("cannot drop PUBLIC_DEFAULT profile"));
        if (!HasProfile(s.db, profile))
            throw OraError::Server(2380, QStringLiteral("profile %1 does not exist").arg(profile));
        EmbeddedUserDdl::ProfileDropping(s.db, profile, !m.captured(2).isEmpty());
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.profiles WHERE profile = ?1"), {profile});
        return true;
    }
    return false;
}
