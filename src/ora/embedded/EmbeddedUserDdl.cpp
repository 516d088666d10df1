#include "ora/embedded/EmbeddedUserDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedAccountDdl.h"
#include "ora/embedded/EmbeddedDependencies.h"
#include "ora/embedded/EmbeddedDropDdl.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {
const char* kUserName = "(\"[^\"]+\"|[A-Za-z][\\w$#]*)";

QRegularExpression UserPattern(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern).replace(QLatin1String("%N"), QLatin1String(kUserName)),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

QString UserName(const QString& written)
{
    const QString w = written.trimmed();
    return w.startsWith(u'"') ? w.mid(1, w.size() - 2) : w.toUpper();
}

bool Any(sqlite3* db, const QString& sql, const QStringList& binds)
{
    return !EmbeddedSql::Rows(db, sql, binds).isEmpty();
}

void NeedsDropUser(const EmbeddedUserDdl::Session& s)
{
    if (!EmbeddedAccountDdl::SessionHolds({s.db, s.user}, QStringLiteral("DROP USER")))
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

bool IsUser(sqlite3* db, const QString& name)
{
    return Any(db, QStringLiteral("SELECT 1 FROM tvkcat.users WHERE name = ?1"), {name});
}

void UserMustExist(sqlite3* db, const QString& name)
{
    if (!IsUser(db, name))
        throw OraError::Server(1918, QStringLiteral("user '%1' does not exist").arg(name));
}

// The users and roles the instance was made with and relies on.
bool IsAdministrative(const QString& name)
{
    return name == QLatin1String("SYS") || name == QLatin1String("SYSTEM") || EmbeddedPrivileges::IsBuiltInRole(name);
}

// The tables, views, indexes and triggers of a schema's own file, by their engine names.
QVector<QStringList> FileObjects(sqlite3* file)
{
    return EmbeddedSql::Rows(file, QStringLiteral("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                                                  " ORDER BY CASE type WHEN 'trigger' THEN 0 WHEN 'view' THEN 1 WHEN 'index' THEN 2 ELSE 3 END"));
}

struct SchemaFile {
    sqlite3* db = nullptr;
    ~SchemaFile() { sqlite3_close(db); }
};

void DropUser(const EmbeddedUserDdl::Session& s, const QString& user, bool cascade)
{
    NeedsDropUser(s);
    UserMustExist(s.db, user);
    if (IsAdministrative(user))
        throw OraError::Server(28014, QStringLiteral("cannot drop administrative user or role"));
    for (const EmbeddedInstance::SessionInfo& other : EmbeddedInstance::Get().AllSessions())
        if (other.user == user && !other.killed)
            throw OraError::Server(1940, QStringLiteral("cannot drop a user that is currently connected"));
    SchemaFile file;
    const QString path = EmbeddedInstance::Get().SchemaFile(user);
    if (sqlite3_open_v2(path.toUtf8().constData(), &file.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(file.db);
        file.db = nullptr;
    }
    if (file.db)
        sqlite3_busy_timeout(file.db, 5000);
    const QVector<QStringList> inFile = file.db ? FileObjects(file.db) : QVector<QStringList>();
    // what the catalogue keeps of the user's: stored code, sequences, synonyms, links, types
    const QVector<QStringList> kept = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT DISTINCT name FROM tvkcat.objects WHERE owner = ?1"
                                                                             " UNION SELECT synonym_name FROM tvkcat.synonyms WHERE owner = ?1"
                                                                             " UNION SELECT name FROM tvkcat.sequences WHERE owner = ?1"),
                                                        {user});
    if ((!inFile.isEmpty() || !kept.isEmpty()) && !cascade)
        throw OraError::Server(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(user));
    // Others' code that used the user's objects is invalid from now on.
    for (const QStringList& r : kept)
        EmbeddedDependencies::Invalidate(s.db, user, r.value(0));
    for (const QStringList& r : inFile)
        if (r.value(0) == QLatin1String("table") || r.value(0) == QLatin1String("view"))
            EmbeddedDependencies::Invalidate(s.db, user, EmbeddedNames::Oracle(r.value(1)));
    // The schema's file is emptied, not removed: other sessions may have it open still.
    if (file.db && !inFile.isEmpty()) {
        QString drops = QStringLiteral("PRAGMA foreign_keys = OFF; BEGIN IMMEDIATE;");
        for (const QStringList& r : inFile)
            drops += QStringLiteral(" DROP %1 IF EXISTS \"%2\";").arg(r.value(0).toUpper(), QString(r.value(1)).replace(u'"', QLatin1String("\"\"")));
        drops += QStringLiteral(" COMMIT;");
        char* error = nullptr;
        if (sqlite3_exec(file.db, drops.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            sqlite3_free(error);
            sqlite3_exec(file.db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw OraError::Server(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
        }
    }
    // Every catalogue row that is the user's, or about what it owned, granted or was granted.
    QStringList sweep;
    for (const QStringList& r : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT m.name, p.name FROM tvkcat.sqlite_master m,"
                                                                       " pragma_table_info(m.name, 'tvkcat') p WHERE m.type = 'table'"
                                                                       " AND p.name IN ('owner', 'grantee', 'grantor', 'log_owner', 'user_name')")))
        sweep << QStringLiteral("DELETE FROM tvkcat.\"%1\" WHERE \"%2\" = ?1").arg(r.value(0), r.value(1));
    sweep << QStringLiteral("DELETE FROM tvkcat.role_privs WHERE granted_role = ?1") << QStringLiteral("DELETE FROM tvkcat.users WHERE name = ?1");
    for (const QString& statement : sweep)
        EmbeddedSql::Run(s.db, statement, {user});
    if (s.changed)
        s.changed();
}
} // namespace

void EmbeddedUserDdl::ProfileDropping(sqlite3* db, const QString& profile, bool cascade)
{
    if (!Any(db, QStringLiteral("SELECT 1 FROM tvkcat.users WHERE profile = ?1"), {profile}))
        return;
    if (!cascade)
        throw OraError::Server(2382, QStringLiteral("profile %1 has users assigned, cannot drop without CASCADE").arg(profile));
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.users SET profile = 'DEFAULT' WHERE profile = ?1"), {profile});
}

bool EmbeddedUserDdl::Run(const Session& s, const QString& sql)
{
    EmbeddedDropDdl::RefuseEmptyNames(sql);
    QRegularExpressionMatch m;
    static const QRegularExpression drop = UserPattern("^\\s*DROP\\s+USER\\s+%N(\\s+CASCADE)?\\s*;?\\s*$");
    if ((m = drop.match(sql)).hasMatch()) {
        DropUser(s, UserName(m.captured(1)), !m.captured(2).isEmpty());
        return true;
    }
    return false;
}
