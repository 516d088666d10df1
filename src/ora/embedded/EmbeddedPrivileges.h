#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The system privileges and roles of the demo instance as the catalogue keeps them: users'
// and roles' grants in role_privs (with ADMIN_OPTION and, for a user, DEFAULT_ROLE) and
// sys_privs (with ADMIN_OPTION), the roles in roles. Every right a session has is read from
// there: its user's own grants, PUBLIC's, and those of the roles it has enabled, through the
// roles those hold in turn.
//
// cat is how a query names the catalogue's tables: "" on the catalogue's own connection,
// "tvkcat." on a session's.
class EmbeddedPrivileges {
public:
    // The tables, and the roles every instance has with the privileges the server gives them.
    static const char* CatalogTables();
    static void SeedRoles(sqlite3* catalog);

    // Oracle's system privilege names.
    static const QStringList& SystemPrivileges();
    static bool IsSystemPrivilege(const QString& name);
    // SYSDBA, SYSOPER and the like: granted through a password file, which the instance has not.
    static bool IsAdministrative(const QString& name);
    // The roles an instance is made with (they cannot be dropped).
    static bool IsBuiltInRole(const QString& role);

    // The roles a session of the user has at logon: its default roles, those granted to
    // PUBLIC, and every role they hold.
    static QStringList LogonRoles(sqlite3* db, const QString& cat, const QString& user);
    // The roles given and every role they hold.
    static QStringList Closure(sqlite3* db, const QString& cat, const QStringList& roles);
    // Whether the user holds the system privilege itself, through PUBLIC or one of the roles.
    static bool Holds(sqlite3* db, const QString& cat, const QString& user, const QStringList& roles, const QString& privilege);
    // Whether it may grant the privilege (or, role set, the role) on: held WITH ADMIN OPTION
    // itself or by one of the roles.
    static bool HoldsWithAdmin(sqlite3* db, const QString& cat, const QString& user, const QStringList& roles,
                               const QString& name, bool role);
};
