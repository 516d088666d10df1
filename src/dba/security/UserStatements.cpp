#include "dba/security/UserStatements.h"

#include "common/TextTrim.h"
#include "dba/security/SecurityNames.h"

namespace {
const QString kUserLineEnd = QStringLiteral("\r\n");

QString Q(const QString& s) { return SecurityNames::Quoted(s); }

// The record a comparison uses: before the first load, the page itself, so nothing differs.
UserRecord Base(const UserPage& page, const UserRecord& record)
{
    if (record.loaded)
        return record;
    UserRecord same;
    same.loaded = true;
    same.profile = page.profile;
    same.defaultTablespace = page.defaultTablespace;
    same.temporaryTablespace = page.temporaryTablespace;
    same.passwordMethod = page.passwordMethod;
    same.expired = page.expire;
    same.locked = page.locked;
    return same;
}
} // namespace

const QString& UserStatements::SystemAssigned()
{
    static const QString s = QStringLiteral("<SYSTEM ASSIGNED>");
    return s;
}

UserStatements::Check UserStatements::Validate(const UserPage& page, const UserRecord& record, bool newUser)
{
    if (page.name.isEmpty())
        return {QStringLiteral("Please enter the Username"), Check::Name};
    if (!page.passwordMethod || !page.password.isEmpty()) {
        if (page.passwordMethod && page.password != page.confirm)
            return {QStringLiteral("Please reconfirm your password"), Check::Password};
        return {};
    }
    // a new password user (a copy too) has no password until one is typed; a loaded one
    // keeps its own unless the method changes
    if (newUser || page.passwordMethod != Base(page, record).passwordMethod)
        return {QStringLiteral("Password cannot be empty !"), Check::Password};
    return {};
}

QString UserStatements::Refusal(const UserPage& page)
{
    return SecurityNames::Refusal({page.name, page.profile, page.defaultTablespace, page.temporaryTablespace},
                                  page.passwordMethod ? QStringList{page.password} : QStringList{});
}

QStringList UserStatements::Compose(const UserPage& page, const UserRecord& record, bool newUser)
{
    const QString n = Q(page.name);
    if (newUser) {
        QString s = QStringLiteral("CREATE USER ") + n + QStringLiteral(" PROFILE ") + Q(page.profile) + u' ';
        s += page.passwordMethod ? QStringLiteral("IDENTIFIED BY ") + Q(page.password) + u' ' + kUserLineEnd
                                 : QStringLiteral("IDENTIFIED EXTERNALLY ") + kUserLineEnd;
        if (page.expire && page.passwordMethod)
            s += QStringLiteral(" PASSWORD EXPIRE ");
        if (page.defaultTablespace != SystemAssigned())
            s += QStringLiteral(" DEFAULT TABLESPACE ") + Q(page.defaultTablespace) + u' ' + kUserLineEnd;
        if (page.temporaryTablespace != SystemAssigned())
            s += QStringLiteral(" TEMPORARY TABLESPACE ") + Q(page.temporaryTablespace) + u' ' + kUserLineEnd;
        if (page.locked)
            s += QStringLiteral(" ACCOUNT LOCK ") + kUserLineEnd;
        return {TrimAll(s)};
    }
    const UserRecord r = Base(page, record);
    const QString alter = QStringLiteral("ALTER USER ") + n;
    QStringList out;
    if (page.profile != r.profile)
        out << alter + QStringLiteral(" PROFILE ") + Q(page.profile);
    if (page.passwordMethod != r.passwordMethod || !page.password.isEmpty())
        out << alter + (page.passwordMethod ? QStringLiteral(" IDENTIFIED BY ") + Q(page.password) : QStringLiteral(" IDENTIFIED EXTERNALLY"));
    if (page.expire != r.expired && page.expire && page.passwordMethod)
        out << alter + QStringLiteral(" PASSWORD EXPIRE");
    if (page.defaultTablespace != r.defaultTablespace)
        out << alter + QStringLiteral(" DEFAULT TABLESPACE ") + Q(page.defaultTablespace);
    if (page.temporaryTablespace != r.temporaryTablespace)
        out << alter + QStringLiteral(" TEMPORARY TABLESPACE ") + Q(page.temporaryTablespace);
    if (page.locked != r.locked)
        out << alter + (page.locked ? QStringLiteral("  ACCOUNT LOCK") : QStringLiteral("  ACCOUNT UNLOCK"));
    return out;
}
