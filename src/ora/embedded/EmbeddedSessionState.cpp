#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/EmbeddedTimeZone.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedSessionConstraints.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <mutex>

namespace {
// Only the sessions that altered a format have an entry.
struct Formats {
    QString date = EmbeddedDateTime::DateFormat();
    QString timestamp = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
    QString timestampTz = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF TZR");
};
std::mutex g_formatsMutex;
QHash<sqlite3*, Formats> g_formats;

Formats FormatsOf(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    return g_formats.value(db);
}

// Runs one statement with an optional text bound to ?1; the first column of its rows.
QStringList Run1(sqlite3* db, const char* sql, const QString& arg = QString())
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1]").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    const QByteArray a = arg.toUtf8();
    if (!arg.isNull())
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1]").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    return out;
}
} // namespace

void EmbeddedSessionState::Create(sqlite3* db, const QString& user)
{
    Run1(db, "CREATE TEMP TABLE tvk_session_roles (role TEXT)");
    for (const QString& role : EmbeddedPrivileges::LogonRoles(db, QStringLiteral("tvkcat."), user))
        Run1(db, "INSERT INTO temp.tvk_session_roles VALUES (?1)", role);
    Run1(db, "CREATE TEMP VIEW \"SESSION_ROLES\" AS SELECT tvk_text(role) AS ROLE FROM temp.tvk_session_roles");
    sqlite3_create_function_v2(db, "tvk_nls_format", 1, SQLITE_UTF8, nullptr, [](sqlite3_context* c, int, sqlite3_value** a) {
        const int which = sqlite3_value_int(a[0]);
        const QByteArray f = (which == 2 ? TimestampTzFormat(c) : which ? TimestampFormat(c) : DateFormat(c)).toUtf8();
        sqlite3_result_text(c, f.constData(), int(f.size()), SQLITE_TRANSIENT);
    }, nullptr, nullptr, nullptr);
    // The parameters the instance follows; the timestamp formats start as its own.
    static const char* parameters =
        "SELECT 'NLS_LANGUAGE' AS PARAMETER, 'AMERICAN' AS VALUE UNION ALL SELECT 'NLS_TERRITORY', 'AMERICA'"
        " UNION ALL SELECT 'NLS_CALENDAR', 'GREGORIAN' UNION ALL SELECT 'NLS_DATE_FORMAT', tvk_nls_format(0)"
        " UNION ALL SELECT 'NLS_DATE_LANGUAGE', 'AMERICAN' UNION ALL SELECT 'NLS_SORT', 'BINARY'"
        " UNION ALL SELECT 'NLS_TIMESTAMP_FORMAT', tvk_nls_format(1)"
        " UNION ALL SELECT 'NLS_TIMESTAMP_TZ_FORMAT', tvk_nls_format(2)"
        " UNION ALL SELECT 'NLS_COMP', 'BINARY' UNION ALL SELECT 'NLS_LENGTH_SEMANTICS', 'BYTE'";
    Run1(db, QByteArray("CREATE TEMP VIEW \"NLS_SESSION_PARAMETERS\" AS ").append(parameters).constData());
    Run1(db, QByteArray("CREATE TEMP VIEW \"V$NLS_PARAMETERS\" AS SELECT PARAMETER, VALUE, 0 AS CON_ID FROM (")
                 .append(parameters).append(")").constData());
}

void EmbeddedSessionState::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    g_formats.remove(db);
    EmbeddedTimeZone::Forget(db);
    EmbeddedSessionConstraints::Forget(db);
}

QString EmbeddedSessionState::DateFormat(sqlite3* db)
{
    return FormatsOf(db).date;
}

QString EmbeddedSessionState::DateFormat(sqlite3_context* c)
{
    return DateFormat(sqlite3_context_db_handle(c));
}

QString EmbeddedSessionState::TimestampFormat(sqlite3_context* c)
{
    return TimestampFormat(sqlite3_context_db_handle(c));
}

QString EmbeddedSessionState::TimestampFormat(sqlite3* db)
{
    return FormatsOf(db).timestamp;
}

QString EmbeddedSessionState::TimestampTzFormat(sqlite3_context* c)
{
    return FormatsOf(sqlite3_context_db_handle(c)).timestampTz;
}

bool EmbeddedSessionState::TimestampTzFormatAltered(sqlite3_context* c)
{
    return FormatsOf(sqlite3_context_db_handle(c)).timestampTz != Formats().timestampTz;
}

bool EmbeddedSessionState::AlterSession(sqlite3* db, const QString& sql)
{
    static const QRegularExpression alter(
        QStringLiteral("^\\s*ALTER\\s+SESSION\\s+SET\\s+NLS_(DATE|TIMESTAMP|TIMESTAMP_TZ)_FORMAT\\s*=\\s*'((?:[^']|'')*)'\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = alter.match(sql);
    if (!m.hasMatch())
        return EmbeddedTimeZone::AlterSession(db, sql);
    const QString kind = m.captured(1).toUpper();
    const bool zoned = kind == QLatin1String("TIMESTAMP_TZ");
    const bool timestamp = zoned || kind == QLatin1String("TIMESTAMP");
    const QString format = m.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    // A date has no fraction of a second, a date or a plain timestamp no zone; any element
    // TO_CHAR does not know fails the same way.
    static const QRegularExpression fraction(QStringLiteral("FF"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression zone(QStringLiteral("TZ[HMRD]"), QRegularExpression::CaseInsensitiveOption);
    QString unquoted = format;
    unquoted.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    if (format.trimmed().isEmpty() || (!zoned && zone.match(unquoted).hasMatch()) || (!timestamp && fraction.match(unquoted).hasMatch()))
        throw OraError::Server(1821, QStringLiteral("date format not recognized"));
    const QDateTime sample(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    EmbeddedDateTime::Format(zoned ? OraDateTimeValue::FromParts(188, sample, 0, 0) : OraDateTimeValue::Timestamp(sample, 0), format);
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    Formats& f = g_formats[db];
    (zoned ? f.timestampTz : timestamp ? f.timestamp : f.date) = format;
    return true;
}

bool EmbeddedSessionState::IsDataChange(const QString& word)
{
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE")
           || word == QLatin1String("MERGE");
}

void EmbeddedSessionState::CheckStatement(const QString& word) const
{
    if (m_readOnly && IsDataChange(word))
        throw OraError::Server(1456, QStringLiteral("may not perform insert/delete/update operation inside a READ ONLY transaction"));
}

bool EmbeddedSessionState::Run(sqlite3* db, const QString& user, const QString& sql)
{
    static const QRegularExpression transaction(
        QStringLiteral("^\\s*SET\\s+TRANSACTION\\s+(READ\\s+ONLY|READ\\s+WRITE|ISOLATION\\s+LEVEL\\s+(?:SERIALIZABLE|READ\\s+COMMITTED)"
                       "|USE\\s+ROLLBACK\\s+SEGMENT\\s+\\w+|NAME\\s+'[^']*')(?:\\s+NAME\\s+'[^']*')?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression role(QStringLiteral("^\\s*SET\\s+ROLE\\s+(.+?)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = transaction.match(sql); m.hasMatch()) {
        if (m_started)
            throw OraError::Server(1453, QStringLiteral("SET TRANSACTION must be first statement of transaction"));
        m_started = true;
        m_readOnly = m.captured(1).simplified().toUpper() == QLatin1String("READ ONLY");
        m_serializable = m.captured(1).simplified().toUpper() == QLatin1String("ISOLATION LEVEL SERIALIZABLE");
        return true;
    }
    if (const auto m = role.match(sql); m.hasMatch()) {
        SetRole(db, user, m.captured(1));
        return true;
    }
    return false;
}

void EmbeddedSessionState::SetRole(sqlite3* db, const QString& user, const QString& list)
{
    // The roles granted to the user or PUBLIC; the ones they hold come with them.
    const QStringList granted = Run1(db, "SELECT granted_role FROM tvkcat.role_privs WHERE grantee IN (?1, 'PUBLIC')", user);
    static const QRegularExpression item(QStringLiteral("^(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|\\S+))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto nameOf = [](const QString& w) { return w.startsWith(u'"') ? w.mid(1, w.size() - 2) : w.toUpper(); };
    // Each name must be a role, and one of the user's; a password role wants its password.
    auto names = [&](const QString& text, bool enabling) {
        QStringList out;
        for (const QString& part : text.split(QLatin1Char(','))) {
            const auto m = item.match(part.trimmed());
            if (!m.hasMatch())
                throw OraError::Server(933, QStringLiteral("SQL command not properly ended"));
            const QString name = nameOf(m.captured(1));
            const QStringList auth = Run1(db, "SELECT authentication || ':' || coalesce(hash, '') FROM tvkcat.roles WHERE role = ?1", name);
            if (auth.isEmpty())
                throw OraError::Server(1919, QStringLiteral("role '%1' does not exist").arg(name));
            if (!granted.contains(name))
                throw OraError::Server(1924, QStringLiteral("role '%1' not granted or does not exist").arg(name));
            const QString password = m.captured(2).startsWith(u'"') ? m.captured(2).mid(1, m.captured(2).size() - 2) : m.captured(2);
            if (enabling && auth[0].startsWith(QLatin1String("PASSWORD:"))
                && (password.isEmpty() || !EmbeddedInstance::VerifyPassword(auth[0].mid(9), password)))
                throw OraError::Server(1979, QStringLiteral("missing or invalid password for role '%1'").arg(name));
            out << name;
        }
        return out;
    };
    static const QRegularExpression all(QStringLiteral("^ALL(?:\\s+EXCEPT\\s+(.+))?$"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList roles;
    const QString text = list.trimmed();
    if (text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) {
        // none enabled
    } else if (const auto m = all.match(text); m.hasMatch()) {
        const QStringList except = m.captured(1).isEmpty() ? QStringList() : names(m.captured(1), false);
        // ALL enables no role that wants a password
        const QStringList withPassword = Run1(db, "SELECT role FROM tvkcat.roles WHERE authentication = 'PASSWORD'");
        for (const QString& r : granted)
            if (!except.contains(r) && !withPassword.contains(r))
                roles << r;
    } else {
        roles = names(text, true);
    }
    roles = EmbeddedPrivileges::Closure(db, QStringLiteral("tvkcat."), roles);
    Run1(db, "DELETE FROM temp.tvk_session_roles");
    for (const QString& r : roles)
        Run1(db, "INSERT INTO temp.tvk_session_roles VALUES (?1)", r);
}
