#include "ora/embedded/EmbeddedAccountDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDropDdl.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedPasswordLimits.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>

#include <optional>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

OraError AccountError(int code, const QString& text, int pos = -1)
{
    return pos >= 0 ? OraError::Server(code, text, pos) : OraError::Server(code, text);
}

OraError NoPrivilege()
{
    return AccountError(1031, QStringLiteral("insufficient privileges"));
}

OraError Unimplemented(const QString& what)
{
    return AccountError(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

// The tokens of one statement, read front to back; a final ";" ends it.
struct Reader {
    const QVector<Token>& t;
    const QString& sql;
    int i = 0;
    int end = 0;

    Reader(const QVector<Token>& tokens, const QString& text) : t(tokens), sql(text), end(int(tokens.size()))
    {
        if (end > 0 && t[end - 1].kind == Kind::Punct && t[end - 1].text == QLatin1String(";"))
            --end;
    }
    bool AtEnd() const { return i >= end; }
    int Pos() const { return i < end ? t[i].pos : int(sql.size()); }
    bool IsWord(const char* w, int ahead = 0) const
    {
        return i + ahead < end && t[i + ahead].kind == Kind::Word && t[i + ahead].text == QLatin1String(w);
    }
    bool Take(const char* w)
    {
        if (!IsWord(w))
            return false;
        ++i;
        return true;
    }
    bool TakePunct(const char* p)
    {
        if (i < end && t[i].kind == Kind::Punct && t[i].text == QLatin1String(p)) {
            ++i;
            return true;
        }
        return false;
    }
    // A name as the server takes it: a word in capitals, a quoted name as written.
    std::optional<QString> Name()
    {
        if (i < end && EmbeddedLexer::IsName(t[i]))
            return t[i++].text;
        return std::nullopt;
    }
    QString NameOr(int code, const char* text)
    {
        if (auto n = Name())
            return *n;
        throw AccountError(code, QLatin1String(text), Pos());
    }
    // A password: a quoted one as written, a word as typed (passwords keep their case).
    QString Password()
    {
        if (i < end && t[i].kind == Kind::Quoted)
            return t[i++].text;
        if (i < end && t[i].kind == Kind::Word) {
            const Token& w = t[i++];
            return sql.mid(w.pos, w.text.size());
        }
        throw AccountError(988, QStringLiteral("missing or invalid password(s)"), Pos());
    }
    // 'text' of an AS clause.
    QString Literal()
    {
        if (i < end && t[i].kind == Kind::String) {
            const QString s = t[i++].text;
            return s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        }
        throw AccountError(1780, QStringLiteral("string literal required"), Pos());
    }
    [[noreturn]] void Invalid() const { throw AccountError(922, QStringLiteral("missing or invalid option"), Pos()); }
};

bool Exists(sqlite3* db, const QString& sql, const QStringList& binds)
{
    return !EmbeddedSql::Rows(db, sql, binds).isEmpty();
}

// How a user or role is identified.
struct Identification {
    QString method; // PASSWORD, EXTERNAL, GLOBAL, NONE
    QString password;
    QString externalName; // empty when none was given
    bool hasReplace = false;
    QString replace;
};

// IDENTIFIED ... (the word already taken); user: a user's forms, else a role's.
Identification ReadIdentified(Reader& r, bool user)
{
    Identification id;
    if (r.Take("BY")) {
        id.method = QStringLiteral("PASSWORD");
        id.password = r.Password();
        if (user && r.Take("REPLACE")) {
            id.hasReplace = true;
            id.replace = r.Password();
        }
    } else if (r.Take("EXTERNALLY")) {
        id.method = QStringLiteral("EXTERNAL");
        if (user && r.Take("AS"))
            id.externalName = r.Literal();
    } else if (r.Take("GLOBALLY")) {
        id.method = QStringLiteral("GLOBAL");
        if (user && r.Take("AS"))
            id.externalName = r.Literal();
    } else if (!user && r.IsWord("USING")) {
        throw Unimplemented(QStringLiteral("a role identified by a package"));
    } else {
        throw AccountError(924, QStringLiteral("missing BY keyword"), r.Pos());
    }
    return id;
}

struct DefaultRoles {
    QString mode; // ALL, EXCEPT, LIST, NONE
    QStringList roles;
};

struct UserClauses {
    std::optional<Identification> id;
    std::optional<QString> defaultTs, tempTs, profile;
    bool expire = false;
    std::optional<bool> lock;
    QVector<QPair<QString, qint64>> quotas; // bytes, -1 unlimited
    std::optional<DefaultRoles> defaultRoles;
};

qint64 QuotaSize(Reader& r)
{
    if (r.Take("UNLIMITED"))
        return -1;
    if (r.i >= r.end || r.t[r.i].kind != Kind::Number)
        r.Invalid();
    static const QRegularExpression size(QStringLiteral("^(\\d+)([KMGTPE]?)$"), QRegularExpression::CaseInsensitiveOption);
    QString text = r.t[r.i++].text;
    // "10 M": the unit as a word of its own
    static const QStringList units{"K", "M", "G", "T", "P", "E"};
    if (r.i < r.end && r.t[r.i].kind == Kind::Word && units.contains(r.t[r.i].text))
        text += r.t[r.i++].text;
    const auto m = size.match(text);
    if (!m.hasMatch())
        r.Invalid();
    qint64 bytes = m.captured(1).toLongLong();
    const int shift = int(QStringLiteral(" KMGTPE").indexOf(m.captured(2).toUpper(), 1));
    for (int k = 0; k < shift && shift > 0; ++k)
        bytes *= 1024;
    return bytes;
}

QStringList RoleNames(Reader& r)
{
    QStringList out;
    do
        out << r.NameOr(1937, "missing or invalid role name");
    while (r.TakePunct(","));
    return out;
}

UserClauses ReadUserClauses(Reader& r, bool create)
{
    UserClauses c;
    const auto once = [&r](bool seen) {
        if (seen)
            r.Invalid();
    };
    while (!r.AtEnd()) {
        if (r.Take("IDENTIFIED")) {
            once(c.id.has_value());
            c.id = ReadIdentified(r, true);
        } else if (r.IsWord("NO") && r.IsWord("AUTHENTICATION", 1)) {
            once(c.id.has_value());
            r.i += 2;
            c.id = Identification{QStringLiteral("NONE"), {}, {}, false, {}};
        } else if (r.Take("DEFAULT")) {
            if (r.Take("TABLESPACE")) {
                once(c.defaultTs.has_value());
                c.defaultTs = r.NameOr(2216, "tablespace name expected");
            } else if (r.IsWord("ROLE")) {
                if (create)
                    throw AccountError(1954, QStringLiteral("DEFAULT ROLE clause not valid for CREATE USER"), r.Pos());
                ++r.i;
                once(c.defaultRoles.has_value());
                DefaultRoles d;
                if (r.Take("ALL")) {
                    d.mode = QStringLiteral("ALL");
                    if (r.Take("EXCEPT")) {
                        d.mode = QStringLiteral("EXCEPT");
                        d.roles = RoleNames(r);
                    }
                } else if (r.Take("NONE")) {
                    d.mode = QStringLiteral("NONE");
                } else {
                    d.mode = QStringLiteral("LIST");
                    d.roles = RoleNames(r);
                }
                c.defaultRoles = d;
            } else if (r.IsWord("COLLATION")) {
                throw Unimplemented(QStringLiteral("a user's default collation"));
            } else {
                r.Invalid();
            }
        } else if (r.IsWord("TEMPORARY") || (r.IsWord("LOCAL") && r.IsWord("TEMPORARY", 1))) {
            r.i += r.IsWord("LOCAL") ? 2 : 1;
            if (!r.Take("TABLESPACE"))
                r.Invalid();
            once(c.tempTs.has_value());
            c.tempTs = r.NameOr(2216, "tablespace name expected");
        } else if (r.Take("QUOTA")) {
            const qint64 bytes = QuotaSize(r);
            if (!r.Take("ON"))
                throw AccountError(969, QStringLiteral("missing ON keyword"), r.Pos());
            c.quotas.push_back({r.NameOr(2216, "tablespace name expected"), bytes});
        } else if (r.Take("PROFILE")) {
            once(c.profile.has_value());
            c.profile = r.NameOr(2378, "invalid profile name");
        } else if (r.IsWord("PASSWORD") && r.IsWord("EXPIRE", 1)) {
            r.i += 2;
            c.expire = true;
        } else if (r.Take("ACCOUNT")) {
            once(c.lock.has_value());
            if (r.Take("LOCK"))
                c.lock = true;
            else if (r.Take("UNLOCK"))
                c.lock = false;
            else
                r.Invalid();
        } else if (r.IsWord("ENABLE") || r.IsWord("CONTAINER") || r.IsWord("GRANT") || r.IsWord("REVOKE")) {
            throw Unimplemented(QStringLiteral("ENABLE EDITIONS, CONTAINER and proxy clauses"));
        } else {
            r.Invalid();
        }
    }
    return c;
}

QString Contents(const QString& tablespace)
{
    return EmbeddedSegments::Contents(tablespace);
}

void CheckUserClauses(const EmbeddedAccountDdl::Session& s, const UserClauses& c)
{
    if (c.defaultTs) {
        const QString k = Contents(*c.defaultTs);
        if (k.isEmpty())
            throw AccountError(959, QStringLiteral("tablespace '%1' does not exist").arg(*c.defaultTs));
        if (k == QLatin1String("TEMPORARY"))
            throw AccountError(12910, QStringLiteral("cannot specify temporary tablespace as default tablespace"));
    }
    if (c.tempTs) {
        const QString k = Contents(*c.tempTs);
        if (k.isEmpty())
            throw AccountError(959, QStringLiteral("tablespace '%1' does not exist").arg(*c.tempTs));
        if (k != QLatin1String("TEMPORARY"))
            throw AccountError(12911, QStringLiteral("permanent tablespace cannot be temporary tablespace"));
    }
    for (const auto& q : c.quotas) {
        const QString k = Contents(q.first);
        if (k.isEmpty())
            throw AccountError(959, QStringLiteral("tablespace '%1' does not exist").arg(q.first));
        if (k == QLatin1String("TEMPORARY"))
            throw AccountError(30041, QStringLiteral("Cannot grant quota on the tablespace"));
    }
    if (c.profile && *c.profile != QLatin1String("DEFAULT")
        && !Exists(s.db, QStringLiteral("SELECT 1 FROM tvkcat.profiles WHERE profile = ?1"), {*c.profile}))
        throw AccountError(2380, QStringLiteral("profile %1 does not exist").arg(*c.profile));
    if (c.id && c.id->method == QLatin1String("PASSWORD") && c.id->password.isEmpty())
        throw AccountError(988, QStringLiteral("missing or invalid password(s)"));
}

// Writes what the clauses set; the user's row exists.
void ApplyUserClauses(const EmbeddedAccountDdl::Session& s, const QString& user, const UserClauses& c)
{
    const auto set = [&](const QString& assignments, QStringList binds) {
        binds.prepend(user);
        EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.users SET %1 WHERE name = ?1").arg(assignments), binds);
    };
    if (c.id) {
        const Identification& id = *c.id;
        if (id.method == QLatin1String("PASSWORD")) {
            EmbeddedPasswordLimits::PasswordChanging(s.db, QStringLiteral("tvkcat."), user, id.password);
            // a new password opens an expired account
            set(QStringLiteral("authentication = 'PASSWORD', hash = ?2, external_name = NULL, expired = 0, expiry_date = NULL"),
                {EmbeddedInstance::HashPassword(id.password)});
        } else {
            set(QStringLiteral("authentication = ?2, hash = NULL, external_name = ?3"),
                {id.method, id.externalName.isEmpty() ? QString() : id.externalName});
        }
    }
    if (c.defaultTs)
        set(QStringLiteral("default_tablespace = ?2"), {*c.defaultTs});
    if (c.tempTs)
        set(QStringLiteral("temporary_tablespace = ?2"), {*c.tempTs});
    if (c.profile)
        set(QStringLiteral("profile = ?2"), {*c.profile});
    if (c.expire)
        set(QStringLiteral("expired = 1, expiry_date = datetime('now','localtime')"), {});
    if (c.lock) {
        // a lock keeps the time it began
        set(*c.lock ? QStringLiteral("lock_date = CASE locked WHEN 1 THEN lock_date ELSE datetime('now','localtime') END, locked = 1")
                    : QStringLiteral("locked = 0, lock_date = NULL"),
            {});
        EmbeddedPasswordLimits::LockSet(s.db, QStringLiteral("tvkcat."), user, *c.lock);
    }
    for (const auto& q : c.quotas) {
        if (q.second == 0)
            EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.ts_quotas WHERE grantee = ?1 AND tablespace = ?2"), {user, q.first});
        else
            EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.ts_quotas VALUES (?1, ?2, ?3)"),
                             {user, q.first, QString::number(q.second)});
    }
    if (c.defaultRoles) {
        const DefaultRoles& d = *c.defaultRoles;
        set(QStringLiteral("default_roles = ?2"), {d.mode});
        // every role the user holds, then the ones named
        const bool allByDefault = d.mode == QLatin1String("ALL") || d.mode == QLatin1String("EXCEPT");
        EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.role_privs SET default_role = ?2 WHERE grantee = ?1"),
                         {user, allByDefault ? QStringLiteral("1") : QStringLiteral("0")});
        for (const QString& role : d.roles)
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.role_privs SET default_role = ?3 WHERE grantee = ?1 AND granted_role = ?2"),
                             {user, role, d.mode == QLatin1String("EXCEPT") ? QStringLiteral("0") : QStringLiteral("1")});
    }
}

void CheckDefaultRoles(const EmbeddedAccountDdl::Session& s, const QString& user, const UserClauses& c)
{
    if (!c.defaultRoles)
        return;
    for (const QString& role : c.defaultRoles->roles) {
        if (!EmbeddedAccountDdl::IsRole(s.db, role))
            throw AccountError(1919, QStringLiteral("role '%1' does not exist").arg(role));
        if (!Exists(s.db, QStringLiteral("SELECT 1 FROM tvkcat.role_privs WHERE grantee = ?1 AND granted_role = ?2"), {user, role}))
            throw AccountError(1955, QStringLiteral("DEFAULT ROLE '%1' not granted to user").arg(role));
    }
}

// A schema is a file named after its user: a name that cannot be one is not taken.
void CheckSchemaName(const QString& user)
{
    if (user.size() > 128)
        throw AccountError(972, QStringLiteral("identifier is too long"));
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (!plain.match(user).hasMatch())
        throw Unimplemented(QStringLiteral("a user name other than an unquoted identifier's"));
}

void CreateUser(const EmbeddedAccountDdl::Session& s, Reader& r)
{
    const QString user = r.NameOr(1935, "missing user or role name");
    const UserClauses c = ReadUserClauses(r, true);
    if (!EmbeddedAccountDdl::SessionHolds(s, QStringLiteral("CREATE USER")))
        throw NoPrivilege();
    if (!c.id)
        throw AccountError(1938, QStringLiteral("IDENTIFIED BY must be specified for CREATE USER"));
    CheckSchemaName(user);
    if (user == QLatin1String("PUBLIC") || EmbeddedAccountDdl::IsUser(s.db, user) || EmbeddedAccountDdl::IsRole(s.db, user))
        throw AccountError(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user));
    CheckUserClauses(s, c);
    EmbeddedSql::Run(s.db, QStringLiteral("INSERT INTO tvkcat.users(name, hash, created, user_id) VALUES (?1, NULL, datetime('now','localtime'),"
                                          " (SELECT coalesce(max(user_id), 100) + 1 FROM tvkcat.users))"),
                     {user});
    ApplyUserClauses(s, user, c);
    // expired as it was made
    if (c.expire)
        EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.users SET expiry_date = created WHERE name = ?1"), {user});
    EmbeddedInstance::Get().CreateSchemaFile(user);
}

void AlterUser(const EmbeddedAccountDdl::Session& s, Reader& r)
{
    const QString user = r.NameOr(1935, "missing user or role name");
    const UserClauses c = ReadUserClauses(r, false);
    const bool onlyPassword = c.id && c.id->method == QLatin1String("PASSWORD") && !c.defaultTs && !c.tempTs && !c.profile && !c.expire
                              && !c.lock && c.quotas.isEmpty() && !c.defaultRoles;
    if (!c.id && !c.defaultTs && !c.tempTs && !c.profile && !c.expire && !c.lock && c.quotas.isEmpty() && !c.defaultRoles)
        r.Invalid();
    // Anyone changes the own password; everything else wants ALTER USER.
    const bool mayAlter = EmbeddedAccountDdl::SessionHolds(s, QStringLiteral("ALTER USER"));
    if (!mayAlter && !(onlyPassword && user == s.user))
        throw NoPrivilege();
    if (!EmbeddedAccountDdl::IsUser(s.db, user))
        throw AccountError(1918, QStringLiteral("user '%1' does not exist").arg(user));
    CheckUserClauses(s, c);
    CheckDefaultRoles(s, user, c);
    if (c.id && c.id->hasReplace) {
        const QString hash = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT hash FROM tvkcat.users WHERE name = ?1"), {user}).value(0).value(0);
        if (hash.isEmpty() || !EmbeddedInstance::VerifyPassword(hash, c.id->replace))
            throw AccountError(28008, QStringLiteral("invalid old password"));
    }
    ApplyUserClauses(s, user, c);
}

// NOT IDENTIFIED or IDENTIFIED ...; nullopt when neither stands there.
std::optional<Identification> ReadRoleIdentification(Reader& r)
{
    if (r.IsWord("NOT") && r.IsWord("IDENTIFIED", 1)) {
        r.i += 2;
        return Identification{QStringLiteral("NONE"), {}, {}, false, {}};
    }
    if (r.Take("IDENTIFIED"))
        return ReadIdentified(r, false);
    return std::nullopt;
}

void SetRoleIdentification(sqlite3* db, const QString& role, const Identification& id)
{
    const QString hash = id.method == QLatin1String("PASSWORD") ? EmbeddedInstance::HashPassword(id.password) : QString();
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.roles SET authentication = ?2, hash = ?3 WHERE role = ?1"), {role, id.method, hash});
}

void CreateRole(const EmbeddedAccountDdl::Session& s, Reader& r)
{
    const QString role = r.NameOr(1937, "missing or invalid role name");
    const std::optional<Identification> id = ReadRoleIdentification(r);
    if (r.IsWord("CONTAINER"))
        throw Unimplemented(QStringLiteral("CONTAINER clauses"));
    if (!r.AtEnd())
        throw AccountError(933, QStringLiteral("SQL command not properly ended"), r.Pos());
    if (!EmbeddedAccountDdl::SessionHolds(s, QStringLiteral("CREATE ROLE")))
        throw NoPrivilege();
    if (role == QLatin1String("PUBLIC") || EmbeddedAccountDdl::IsRole(s.db, role) || EmbeddedAccountDdl::IsUser(s.db, role))
        throw AccountError(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role));
    if (id && id->method == QLatin1String("PASSWORD") && id->password.isEmpty())
        throw AccountError(988, QStringLiteral("missing or invalid password(s)"));
    EmbeddedSql::Run(s.db, QStringLiteral("INSERT INTO tvkcat.roles(role) VALUES (?1)"), {role});
    if (id)
        SetRoleIdentification(s.db, role, *id);
    // Its creator holds it, to pass on; a global role only the directory grants.
    if (id && id->method == QLatin1String("GLOBAL"))
        return;
    EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.role_privs VALUES (?1, ?2, 1,"
                                          " coalesce((SELECT CASE WHEN default_roles IN ('ALL', 'EXCEPT') THEN 1 ELSE 0 END"
                                          " FROM tvkcat.users WHERE name = ?1), 1))"),
                     {s.user, role});
}

bool MayAdminister(const EmbeddedAccountDdl::Session& s, const QString& role, const char* anyPrivilege)
{
    return EmbeddedAccountDdl::SessionHolds(s, QLatin1String(anyPrivilege))
           || EmbeddedPrivileges::HoldsWithAdmin(s.db, QStringLiteral("tvkcat."), s.user, EmbeddedAccountDdl::SessionRoles(s.db), role, true);
}

void AlterRole(const EmbeddedAccountDdl::Session& s, Reader& r)
{
    const QString role = r.NameOr(1937, "missing or invalid role name");
    const std::optional<Identification> id = ReadRoleIdentification(r);
    if (!id)
        r.Invalid();
    if (!r.AtEnd())
        throw AccountError(933, QStringLiteral("SQL command not properly ended"), r.Pos());
    if (!EmbeddedAccountDdl::IsRole(s.db, role))
        throw AccountError(1919, QStringLiteral("role '%1' does not exist").arg(role));
    if (!MayAdminister(s, role, "ALTER ANY ROLE"))
        throw NoPrivilege();
    if (id->method == QLatin1String("PASSWORD") && id->password.isEmpty())
        throw AccountError(988, QStringLiteral("missing or invalid password(s)"));
    // A global role is granted by the directory only.
    if (id->method == QLatin1String("GLOBAL") && Exists(s.db, QStringLiteral("SELECT 1 FROM tvkcat.role_privs WHERE granted_role = ?1"), {role}))
        throw AccountError(28023, QStringLiteral("must revoke grants of this role to other user(s) first"));
    SetRoleIdentification(s.db, role, *id);
}

void DropRole(const EmbeddedAccountDdl::Session& s, Reader& r)
{
    const QString role = r.NameOr(1937, "missing or invalid role name");
    if (!r.AtEnd())
        throw AccountError(933, QStringLiteral("SQL command not properly ended"), r.Pos());
    if (EmbeddedPrivileges::IsBuiltInRole(role))
        throw AccountError(28014, QStringLiteral("cannot drop administrative user or role"));
    if (!EmbeddedAccountDdl::IsRole(s.db, role))
        throw AccountError(1919, QStringLiteral("role '%1' does not exist").arg(role));
    if (!MayAdminister(s, role, "DROP ANY ROLE"))
        throw NoPrivilege();
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.role_privs WHERE granted_role = ?1"), {role});
    // Whatever was granted to it goes with it.
    for (const QStringList& t : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT m.name FROM tvkcat.sqlite_master m, pragma_table_info(m.name, 'tvkcat') p"
                                                                       " WHERE m.type = 'table' AND p.name = 'grantee'")))
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.\"%1\" WHERE grantee = ?1").arg(t.value(0)), {role});
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.roles WHERE role = ?1"), {role});
}
} // namespace

bool EmbeddedAccountDdl::Run(const Session& s, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    Reader r(t, sql);
    const bool create = r.IsWord("CREATE"), alter = r.IsWord("ALTER"), drop = r.IsWord("DROP");
    if (!(create || alter || drop))
        return false;
    const bool user = r.IsWord("USER", 1), role = r.IsWord("ROLE", 1);
    if (!(user && !drop) && !role)
        return false;
    EmbeddedDropDdl::RefuseEmptyNames(sql);
    r.i = 2;
    if (user)
        create ? CreateUser(s, r) : AlterUser(s, r);
    else
        create ? CreateRole(s, r) : alter ? AlterRole(s, r) : DropRole(s, r);
    return true;
}

QStringList EmbeddedAccountDdl::SessionRoles(sqlite3* db)
{
    QStringList out;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT role FROM temp.tvk_session_roles")))
        out << r.value(0);
    return out;
}

bool EmbeddedAccountDdl::SessionHolds(const Session& s, const QString& privilege)
{
    return EmbeddedPrivileges::Holds(s.db, QStringLiteral("tvkcat."), s.user, SessionRoles(s.db), privilege);
}

bool EmbeddedAccountDdl::IsRole(sqlite3* db, const QString& name)
{
    return Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.roles WHERE role = ?1"), {name});
}

bool EmbeddedAccountDdl::IsUser(sqlite3* db, const QString& name)
{
    return Exists(db, QStringLiteral("SELECT 1 FROM tvkcat.users WHERE name = ?1"), {name});
}
