#include "ora/embedded/EmbeddedSystemGrants.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDropDdl.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QSet>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

struct Item {
    QString name;
    bool role = false;
    int pos = 0;
};

// The object privileges' own words: with no ON after them, the statement is not one of these.
bool IsObjectPrivilegeWord(const QString& w)
{
    static const QSet<QString> words{"SELECT", "INSERT", "UPDATE", "DELETE", "ALTER", "INDEX", "REFERENCES", "EXECUTE",
                                     "DEBUG", "READ", "WRITE", "UNDER", "FLASHBACK", "ALL"};
    return words.contains(w);
}

bool Exists(sqlite3* db, const QString& sql, const QStringList& binds)
{
    return !EmbeddedSql::Rows(db, sql, binds).isEmpty();
}

QString ModeOfDefault(sqlite3* db, const QString& grantee)
{
    // a role granted later is a default role when the user's default roles are ALL [EXCEPT ...]
    const QString mode = EmbeddedSql::Rows(db, QStringLiteral("SELECT default_roles FROM tvkcat.users WHERE name = ?1"), {grantee}).value(0).value(0);
    return mode.isEmpty() || mode == QLatin1String("ALL") || mode == QLatin1String("EXCEPT") ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

bool EmbeddedSystemGrants::Run(const EmbeddedAccountDdl::Session& s, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    int end = int(t.size());
    if (end > 0 && t[end - 1].kind == Kind::Punct && t[end - 1].text == QLatin1String(";"))
        --end;
    if (end == 0 || t[0].kind != Kind::Word || (t[0].text != QLatin1String("GRANT") && t[0].text != QLatin1String("REVOKE")))
        return false;
    const bool grant = t[0].text == QLatin1String("GRANT");
    const char* to = grant ? "TO" : "FROM";
    int split = -1;
    for (int i = 1; i < end && split < 0; ++i) {
        // ON an object: an object's privileges; ON COMMIT REFRESH is a system privilege
        const bool itemStart = i == 1 || (t[i - 1].kind == Kind::Punct && t[i - 1].text == QLatin1String(","));
        if (t[i].kind == Kind::Word && t[i].text == QLatin1String("ON")
            && !(itemStart && EmbeddedLexer::IsWordAt(t, i + 1, "COMMIT") && EmbeddedLexer::IsWordAt(t, i + 2, "REFRESH")))
            return false;
        if (t[i].kind == Kind::Word && t[i].text == QLatin1String(to))
            split = i;
    }
    if (split < 0)
        return false;
    EmbeddedDropDdl::RefuseEmptyNames(sql);
    // The privileges and roles, each its words up to a comma.
    QVector<Item> items;
    bool allPrivileges = false;
    for (int i = 1; i < split;) {
        QStringList words;
        const int at = t[i].pos;
        bool quoted = false;
        for (; i < split && !(t[i].kind == Kind::Punct && t[i].text == QLatin1String(",")); ++i) {
            if (!EmbeddedLexer::IsName(t[i]))
                throw OraError::Server(990, QStringLiteral("missing or invalid privilege"), t[i].pos);
            quoted = quoted || t[i].kind == Kind::Quoted;
            words << t[i].text;
        }
        ++i;
        if (words.isEmpty())
            throw OraError::Server(990, QStringLiteral("missing or invalid privilege"), at);
        const QString name = words.join(u' ');
        if (!quoted && name == QLatin1String("ALL PRIVILEGES")) {
            allPrivileges = true;
            continue;
        }
        if (!quoted && words.size() == 1 && IsObjectPrivilegeWord(name))
            return false;
        if (!quoted && EmbeddedPrivileges::IsSystemPrivilege(name)) {
            if (EmbeddedPrivileges::IsAdministrative(name))
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (administrative privileges in the demo instance,"
                                                            " which has no password file)"));
            items.push_back({name, false, at});
        } else if (words.size() == 1) {
            items.push_back({name, true, at});
        } else {
            throw OraError::Server(990, QStringLiteral("missing or invalid privilege"), at);
        }
    }
    // nothing named, or a list ending in a comma
    if ((items.isEmpty() && !allPrivileges) || (t[split - 1].kind == Kind::Punct && t[split - 1].text == QLatin1String(",")))
        throw OraError::Server(990, QStringLiteral("missing or invalid privilege"), t[split].pos);
    if (allPrivileges)
        for (const QString& p : EmbeddedPrivileges::SystemPrivileges())
            if (!EmbeddedPrivileges::IsAdministrative(p))
                items.push_back({p, false, t[1].pos});
    // The grantees, and the option.
    QStringList grantees;
    bool admin = false;
    int i = split + 1;
    for (;;) {
        if (i >= end || !EmbeddedLexer::IsName(t[i]))
            throw OraError::Server(987, QStringLiteral("missing or invalid username(s)"), i < end ? t[i].pos : int(sql.size()));
        const QString g = t[i].text;
        if (grantees.contains(g))
            throw OraError::Server(1700, QStringLiteral("duplicate username in list"), t[i].pos);
        grantees << g;
        ++i;
        if (i < end && t[i].kind == Kind::Punct && t[i].text == QLatin1String(",")) {
            ++i;
            continue;
        }
        break;
    }
    if (grant && i + 2 < end && EmbeddedLexer::IsWordAt(t, i, "WITH") && EmbeddedLexer::IsWordAt(t, i + 1, "ADMIN")
        && EmbeddedLexer::IsWordAt(t, i + 2, "OPTION")) {
        admin = true;
        i += 3;
    }
    if (i < end) {
        if (EmbeddedLexer::IsWordAt(t, i, "IDENTIFIED") || EmbeddedLexer::IsWordAt(t, i, "WITH") || EmbeddedLexer::IsWordAt(t, i, "CONTAINER"))
            throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in a GRANT in the demo instance)").arg(t[i].text));
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[i].pos);
    }
    {
        QSet<QString> seen;
        for (const Item& it : items) {
            if (seen.contains(it.name) && !allPrivileges)
                throw OraError::Server(1711, QStringLiteral("duplicate privilege listed"), it.pos);
            seen.insert(it.name);
        }
    }

    // Every check first: the statement does all of it or nothing.
    sqlite3* db = s.db;
    const QString cat = QStringLiteral("tvkcat.");
    const QStringList enabled = EmbeddedAccountDdl::SessionRoles(db);
    const bool anyRole = EmbeddedAccountDdl::SessionHolds(s, QStringLiteral("GRANT ANY ROLE"));
    const bool anyPrivilege = EmbeddedAccountDdl::SessionHolds(s, QStringLiteral("GRANT ANY PRIVILEGE"));
    for (const Item& it : items) {
        if (it.role) {
            if (!EmbeddedAccountDdl::IsRole(db, it.name))
                throw OraError::Server(1919, QStringLiteral("role '%1' does not exist").arg(it.name), it.pos);
            if (!anyRole && !EmbeddedPrivileges::HoldsWithAdmin(db, cat, s.user, enabled, it.name, true))
                throw OraError::Server(1932, QStringLiteral("ADMIN option not granted for role '%1'").arg(it.name), it.pos);
            if (grant && Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.roles WHERE role = ?1 AND authentication = 'GLOBAL'"), {it.name}))
                throw OraError::Server(28021, QStringLiteral("cannot grant global roles"), it.pos);
        } else if (!anyPrivilege && !EmbeddedPrivileges::HoldsWithAdmin(db, cat, s.user, enabled, it.name, false)) {
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        }
    }
    for (const QString& g : grantees) {
        const bool isRole = EmbeddedAccountDdl::IsRole(db, g);
        if (g != QLatin1String("PUBLIC") && !isRole && !EmbeddedAccountDdl::IsUser(db, g))
            throw OraError::Server(1917, QStringLiteral("user or role '%1' does not exist").arg(g));
        for (const Item& it : items) {
            if (grant) {
                // a role that holds the grantee, or is it, would hold itself
                if (it.role && isRole && EmbeddedPrivileges::Closure(db, cat, {it.name}).contains(g))
                    throw OraError::Server(1934, QStringLiteral("circular role grant detected"));
                if (!it.role && isRole && it.name == QLatin1String("UNLIMITED TABLESPACE"))
                    throw OraError::Server(1931, QStringLiteral("cannot grant UNLIMITED TABLESPACE to a role"));
            } else if (it.role) {
                if (!Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.role_privs WHERE grantee = ?1 AND granted_role = ?2"), {g, it.name}))
                    throw OraError::Server(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(it.name, g));
            } else if (!allPrivileges
                       && !Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.sys_privs WHERE grantee = ?1 AND privilege = ?2"), {g, it.name})) {
                throw OraError::Server(1952, QStringLiteral("system privileges not granted to '%1'").arg(g));
            }
        }
        if (!grant && allPrivileges && !Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.sys_privs WHERE grantee = ?1"), {g}))
            throw OraError::Server(1952, QStringLiteral("system privileges not granted to '%1'").arg(g));
    }

    const QString option = admin ? QStringLiteral("1") : QStringLiteral("0");
    for (const QString& g : grantees) {
        for (const Item& it : items) {
            if (!grant) {
                EmbeddedSql::Run(db, it.role ? QStringLiteral("DELETE FROM tvkcat.role_privs WHERE grantee = ?1 AND granted_role = ?2")
                                             : QStringLiteral("DELETE FROM tvkcat.sys_privs WHERE grantee = ?1 AND privilege = ?2"),
                                 {g, it.name});
                continue;
            }
            // Granted again, it keeps an ADMIN option it had.
            if (it.role)
                EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.role_privs VALUES (?1, ?2, ?3, ?4)"
                                                    " ON CONFLICT(grantee, granted_role) DO UPDATE SET admin_option = max(admin_option, CAST(?3 AS INTEGER))"),
                                 {g, it.name, option, ModeOfDefault(db, g)});
            else
                EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.sys_privs VALUES (?1, ?2, ?3)"
                                                    " ON CONFLICT(grantee, privilege) DO UPDATE SET admin_option = max(admin_option, CAST(?3 AS INTEGER))"),
                                 {g, it.name, option});
        }
    }
    return true;
}
