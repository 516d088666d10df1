#include "ora/embedded/EmbeddedPrivileges.h"

#include "ora/embedded/EmbeddedSql.h"

#include <QSet>

namespace {
// Oracle's system privileges (SYSTEM_PRIVILEGE_MAP of a 19c database), the administrative ones last.
const char* const kSystemPrivileges[] = {
    "ADMINISTER ANY SQL TUNING SET", "ADMINISTER DATABASE TRIGGER", "ADMINISTER KEY MANAGEMENT", "ADMINISTER RESOURCE MANAGER",
    "ADMINISTER SQL MANAGEMENT OBJECT", "ADMINISTER SQL TUNING SET", "ADVISOR", "ALTER ANY ANALYTIC VIEW", "ALTER ANY ASSEMBLY",
    "ALTER ANY ATTRIBUTE DIMENSION", "ALTER ANY CLUSTER", "ALTER ANY CUBE", "ALTER ANY CUBE DIMENSION", "ALTER ANY DIMENSION",
    "ALTER ANY EVALUATION CONTEXT", "ALTER ANY HIERARCHY", "ALTER ANY INDEX", "ALTER ANY INDEXTYPE", "ALTER ANY LIBRARY",
    "ALTER ANY MATERIALIZED VIEW", "ALTER ANY MINING MODEL", "ALTER ANY OPERATOR", "ALTER ANY OUTLINE", "ALTER ANY PROCEDURE",
    "ALTER ANY ROLE", "ALTER ANY RULE", "ALTER ANY RULE SET", "ALTER ANY SEQUENCE", "ALTER ANY SQL PROFILE",
    "ALTER ANY SQL TRANSLATION PROFILE", "ALTER ANY TABLE", "ALTER ANY TRIGGER", "ALTER ANY TYPE", "ALTER DATABASE",
    "ALTER DATABASE LINK", "ALTER LOCKDOWN PROFILE", "ALTER PROFILE", "ALTER PUBLIC DATABASE LINK", "ALTER RESOURCE COST",
    "ALTER ROLLBACK SEGMENT", "ALTER SESSION", "ALTER SYSTEM", "ALTER TABLESPACE", "ALTER USER", "ANALYZE ANY",
    "ANALYZE ANY DICTIONARY", "AUDIT ANY", "AUDIT SYSTEM", "BACKUP ANY TABLE", "BECOME USER", "CHANGE NOTIFICATION",
    "COMMENT ANY MINING MODEL", "COMMENT ANY TABLE", "CREATE ANALYTIC VIEW", "CREATE ANY ANALYTIC VIEW", "CREATE ANY ASSEMBLY",
    "CREATE ANY ATTRIBUTE DIMENSION", "CREATE ANY CLUSTER", "CREATE ANY CONTEXT", "CREATE ANY CREDENTIAL", "CREATE ANY CUBE",
    "CREATE ANY CUBE BUILD PROCESS", "CREATE ANY CUBE DIMENSION", "CREATE ANY DIMENSION", "CREATE ANY DIRECTORY",
    "CREATE ANY EDITION", "CREATE ANY EVALUATION CONTEXT", "CREATE ANY HIERARCHY", "CREATE ANY INDEX", "CREATE ANY INDEXTYPE",
    "CREATE ANY JOB", "CREATE ANY LIBRARY", "CREATE ANY MATERIALIZED VIEW", "CREATE ANY MEASURE FOLDER", "CREATE ANY MINING MODEL",
    "CREATE ANY OPERATOR", "CREATE ANY OUTLINE", "CREATE ANY PROCEDURE", "CREATE ANY RULE", "CREATE ANY RULE SET",
    "CREATE ANY SEQUENCE", "CREATE ANY SQL PROFILE", "CREATE ANY SQL TRANSLATION PROFILE", "CREATE ANY SYNONYM", "CREATE ANY TABLE",
    "CREATE ANY TRIGGER", "CREATE ANY TYPE", "CREATE ANY VIEW", "CREATE ASSEMBLY", "CREATE ATTRIBUTE DIMENSION", "CREATE CLUSTER",
    "CREATE CREDENTIAL", "CREATE CUBE", "CREATE CUBE BUILD PROCESS", "CREATE CUBE DIMENSION", "CREATE DATABASE LINK",
    "CREATE DIMENSION", "CREATE EVALUATION CONTEXT", "CREATE EXTERNAL JOB", "CREATE HIERARCHY", "CREATE INDEXTYPE", "CREATE JOB",
    "CREATE LIBRARY", "CREATE LOCKDOWN PROFILE", "CREATE MATERIALIZED VIEW", "CREATE MEASURE FOLDER", "CREATE MINING MODEL",
    "CREATE OPERATOR", "CREATE PLUGGABLE DATABASE", "CREATE PROCEDURE", "CREATE PROFILE", "CREATE PUBLIC DATABASE LINK",
    "CREATE PUBLIC SYNONYM", "CREATE ROLE", "CREATE ROLLBACK SEGMENT", "CREATE RULE", "CREATE RULE SET", "CREATE SEQUENCE",
    "CREATE SESSION", "CREATE SQL TRANSLATION PROFILE", "CREATE SYNONYM", "CREATE TABLE", "CREATE TABLESPACE", "CREATE TRIGGER",
    "CREATE TYPE", "CREATE USER", "CREATE VIEW", "DEBUG ANY PROCEDURE", "DEBUG CONNECT SESSION", "DELETE ANY CUBE DIMENSION",
    "DELETE ANY MEASURE FOLDER", "DELETE ANY TABLE", "DEQUEUE ANY QUEUE", "DROP ANY ANALYTIC VIEW", "DROP ANY ASSEMBLY",
    "DROP ANY ATTRIBUTE DIMENSION", "DROP ANY CLUSTER", "DROP ANY CONTEXT", "DROP ANY CUBE", "DROP ANY CUBE BUILD PROCESS",
    "DROP ANY CUBE DIMENSION", "DROP ANY DIMENSION", "DROP ANY DIRECTORY", "DROP ANY EDITION", "DROP ANY EVALUATION CONTEXT",
    "DROP ANY HIERARCHY", "DROP ANY INDEX", "DROP ANY INDEXTYPE", "DROP ANY LIBRARY", "DROP ANY MATERIALIZED VIEW",
    "DROP ANY MEASURE FOLDER", "DROP ANY MINING MODEL", "DROP ANY OPERATOR", "DROP ANY OUTLINE", "DROP ANY PROCEDURE",
    "DROP ANY ROLE", "DROP ANY RULE", "DROP ANY RULE SET", "DROP ANY SEQUENCE", "DROP ANY SQL PROFILE",
    "DROP ANY SQL TRANSLATION PROFILE", "DROP ANY SYNONYM", "DROP ANY TABLE", "DROP ANY TRIGGER", "DROP ANY TYPE", "DROP ANY VIEW",
    "DROP LOCKDOWN PROFILE", "DROP PROFILE", "DROP PUBLIC DATABASE LINK", "DROP PUBLIC SYNONYM", "DROP ROLLBACK SEGMENT",
    "DROP TABLESPACE", "DROP USER", "EM EXPRESS CONNECT", "ENQUEUE ANY QUEUE", "EXECUTE ANY ASSEMBLY", "EXECUTE ANY CLASS",
    "EXECUTE ANY EVALUATION CONTEXT", "EXECUTE ANY INDEXTYPE", "EXECUTE ANY LIBRARY", "EXECUTE ANY OPERATOR",
    "EXECUTE ANY PROCEDURE", "EXECUTE ANY PROGRAM", "EXECUTE ANY RULE", "EXECUTE ANY RULE SET", "EXECUTE ANY TYPE",
    "EXECUTE ASSEMBLY", "EXEMPT ACCESS POLICY", "EXEMPT IDENTITY POLICY", "EXEMPT REDACTION POLICY", "EXPORT FULL DATABASE",
    "FLASHBACK ANY TABLE", "FLASHBACK ARCHIVE ADMINISTER", "FORCE ANY TRANSACTION", "FORCE TRANSACTION", "GLOBAL QUERY REWRITE",
    "GRANT ANY OBJECT PRIVILEGE", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE", "IMPORT FULL DATABASE", "INHERIT ANY PRIVILEGES",
    "INHERIT ANY REMOTE PRIVILEGES", "INSERT ANY CUBE DIMENSION", "INSERT ANY MEASURE FOLDER", "INSERT ANY TABLE",
    "KEEP DATE TIME", "KEEP SYSGUID", "LOCK ANY TABLE", "LOGMINING", "MANAGE ANY FILE GROUP", "MANAGE ANY QUEUE",
    "MANAGE FILE GROUP", "MANAGE SCHEDULER", "MANAGE TABLESPACE", "MERGE ANY VIEW", "ON COMMIT REFRESH", "PURGE DBA_RECYCLEBIN",
    "QUERY REWRITE", "READ ANY FILE GROUP", "READ ANY TABLE", "REDEFINE ANY TABLE", "RESTRICTED SESSION", "RESUMABLE",
    "SELECT ANY CUBE", "SELECT ANY CUBE BUILD PROCESS", "SELECT ANY CUBE DIMENSION", "SELECT ANY DICTIONARY",
    "SELECT ANY MEASURE FOLDER", "SELECT ANY MINING MODEL", "SELECT ANY SEQUENCE", "SELECT ANY TABLE", "SELECT ANY TRANSACTION",
    "SET CONTAINER", "TEXT DATASTORE ACCESS", "TRANSLATE ANY SQL", "UNDER ANY TABLE", "UNDER ANY TYPE", "UNDER ANY VIEW",
    "UNLIMITED TABLESPACE", "UPDATE ANY CUBE", "UPDATE ANY CUBE BUILD PROCESS", "UPDATE ANY CUBE DIMENSION", "UPDATE ANY TABLE",
    "USE ANY JOB RESOURCE", "USE ANY SQL TRANSLATION PROFILE",
    "SYSBACKUP", "SYSDBA", "SYSDG", "SYSKM", "SYSOPER", "SYSRAC",
};

const char* const kConnect[] = {"CREATE SESSION", "SET CONTAINER"};
const char* const kResource[] = {"CREATE CLUSTER", "CREATE INDEXTYPE", "CREATE OPERATOR", "CREATE PROCEDURE",
                                 "CREATE SEQUENCE", "CREATE TABLE", "CREATE TRIGGER", "CREATE TYPE"};

// The roles as a query's IN list, bound from ?3 on.
QString RoleList(const QStringList& roles, int first, QStringList& binds)
{
    QStringList marks;
    for (const QString& r : roles) {
        binds << r;
        marks << QStringLiteral("?%1").arg(first++);
    }
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(u',');
}
} // namespace

const char* EmbeddedPrivileges::CatalogTables()
{
    // authentication: NONE, PASSWORD, EXTERNAL or GLOBAL; hash: a password role's
    return "CREATE TABLE IF NOT EXISTS roles(role TEXT PRIMARY KEY, authentication TEXT NOT NULL DEFAULT 'NONE', hash TEXT);"
           "CREATE TABLE IF NOT EXISTS role_privs(grantee TEXT, granted_role TEXT, admin_option INTEGER NOT NULL DEFAULT 0,"
           " default_role INTEGER NOT NULL DEFAULT 1, PRIMARY KEY(grantee, granted_role));"
           "CREATE TABLE IF NOT EXISTS sys_privs(grantee TEXT, privilege TEXT, admin_option INTEGER NOT NULL DEFAULT 0,"
           " PRIMARY KEY(grantee, privilege));"
           // max_bytes -1: unlimited
           "CREATE TABLE IF NOT EXISTS ts_quotas(grantee TEXT, tablespace TEXT, max_bytes INTEGER NOT NULL,"
           " PRIMARY KEY(grantee, tablespace));";
}

void EmbeddedPrivileges::SeedRoles(sqlite3* catalog)
{
    for (const char* role : {"CONNECT", "RESOURCE", "DBA", "SELECT_CATALOG_ROLE"})
        EmbeddedSql::Run(catalog, QStringLiteral("INSERT INTO roles(role) VALUES (?1)"), {QLatin1String(role)});
    const auto grant = [catalog](const char* grantee, const QString& privilege, bool admin) {
        EmbeddedSql::Run(catalog, QStringLiteral("INSERT INTO sys_privs VALUES (?1, ?2, ?3)"),
                         {QLatin1String(grantee), privilege, admin ? QStringLiteral("1") : QStringLiteral("0")});
    };
    for (const char* p : kConnect)
        grant("CONNECT", QLatin1String(p), false);
    for (const char* p : kResource)
        grant("RESOURCE", QLatin1String(p), false);
    // The DBA role has every system privilege but the administrative ones, each to pass on.
    for (const QString& p : SystemPrivileges())
        if (!IsAdministrative(p))
            grant("DBA", p, true);
    EmbeddedSql::Run(catalog, QStringLiteral("INSERT INTO role_privs VALUES ('DBA', 'SELECT_CATALOG_ROLE', 0, 1)"), {});
}

const QStringList& EmbeddedPrivileges::SystemPrivileges()
{
    static const QStringList all = [] {
        QStringList out;
        for (const char* p : kSystemPrivileges)
            out << QLatin1String(p);
        return out;
    }();
    return all;
}

bool EmbeddedPrivileges::IsSystemPrivilege(const QString& name)
{
    static const QSet<QString> all(SystemPrivileges().begin(), SystemPrivileges().end());
    return all.contains(name);
}

bool EmbeddedPrivileges::IsAdministrative(const QString& name)
{
    return name.startsWith(QLatin1String("SYS")) && !name.contains(u' ') && IsSystemPrivilege(name);
}

bool EmbeddedPrivileges::IsBuiltInRole(const QString& role)
{
    return role == QLatin1String("CONNECT") || role == QLatin1String("RESOURCE") || role == QLatin1String("DBA")
           || role == QLatin1String("SELECT_CATALOG_ROLE");
}

QStringList EmbeddedPrivileges::LogonRoles(sqlite3* db, const QString& cat, const QString& user)
{
    QStringList out;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("WITH RECURSIVE held(role) AS (SELECT granted_role FROM %1role_privs"
                                                                     " WHERE (grantee = ?1 AND default_role = 1) OR grantee = 'PUBLIC'"
                                                                     " UNION SELECT p.granted_role FROM %1role_privs p JOIN held h ON p.grantee = h.role)"
                                                                     " SELECT role FROM held ORDER BY 1").arg(cat),
                                                  {user}))
        out << r.value(0);
    return out;
}

QStringList EmbeddedPrivileges::Closure(sqlite3* db, const QString& cat, const QStringList& roles)
{
    QStringList binds;
    const QString list = RoleList(roles, 1, binds);
    QStringList out;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("WITH RECURSIVE held(role) AS (SELECT role FROM %1roles WHERE role IN (%2)"
                                                                     " UNION SELECT p.granted_role FROM %1role_privs p JOIN held h ON p.grantee = h.role)"
                                                                     " SELECT role FROM held ORDER BY 1").arg(cat, list),
                                                  binds))
        out << r.value(0);
    return out;
}

bool EmbeddedPrivileges::Holds(sqlite3* db, const QString& cat, const QString& user, const QStringList& roles, const QString& privilege)
{
    QStringList binds{user, privilege};
    const QString list = RoleList(roles, 3, binds);
    return !EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM %1sys_privs WHERE privilege = ?2 AND (grantee IN (?1, 'PUBLIC') OR grantee IN (%2))")
                                      .arg(cat, list),
                              binds)
                .isEmpty();
}

bool EmbeddedPrivileges::HoldsWithAdmin(sqlite3* db, const QString& cat, const QString& user, const QStringList& roles,
                                        const QString& name, bool role)
{
    QStringList binds{user, name};
    const QString list = RoleList(roles, 3, binds);
    const QString sql = role ? QStringLiteral("SELECT 1 FROM %1role_privs WHERE granted_role = ?2") : QStringLiteral("SELECT 1 FROM %1sys_privs WHERE privilege = ?2");
    return !EmbeddedSql::Rows(db, (sql + QStringLiteral(" AND admin_option = 1 AND (grantee = ?1 OR grantee IN (%2))")).arg(cat, list), binds).isEmpty();
}
