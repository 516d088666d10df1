#include "dba/security/RoleStatements.h"

#include "common/TextTrim.h"
#include "dba/security/SecurityNames.h"

bool RoleStatements::MethodOf(const QString& v, RoleMethod& method)
{
    if (v == QLatin1String("NO"))
        method = RoleMethod::None;
    else if (v == QLatin1String("YES"))
        method = RoleMethod::Password;
    else if (v == QLatin1String("EXTERNAL"))
        method = RoleMethod::External;
    else if (v == QLatin1String("GLOBAL"))
        method = RoleMethod::Global;
    else
        return false;
    return true;
}

RoleStatements::Check RoleStatements::Validate(const RolePage& page, const RoleRecord& record, bool newRole)
{
    if (page.name.isEmpty())
        return {QStringLiteral("Please enter the Role name"), Check::Name};
    if (page.method != RoleMethod::Password)
        return {};
    // a new role (a copy too) needs its password; a loaded one keeps its own
    const bool chosen = newRole || (record.loaded && record.method != RoleMethod::Password);
    if (page.password.isEmpty())
        return chosen ? Check{QStringLiteral("Password cannot be empty !"), Check::Password} : Check{};
    if (page.password != page.confirm)
        return {QStringLiteral("Please reconfirm your password"), Check::Password};
    return {};
}

QString RoleStatements::Refusal(const RolePage& page)
{
    return SecurityNames::Refusal({page.name}, page.method == RoleMethod::Password ? QStringList{page.password} : QStringList{});
}

QStringList RoleStatements::Compose(const RolePage& page, const RoleRecord& record, bool newRole)
{
    const QString n = SecurityNames::Quoted(page.name);
    const QString pw = SecurityNames::Quoted(page.password);
    if (newRole) {
        QString clause;
        switch (page.method) {
        case RoleMethod::None: clause = QStringLiteral(" NOT IDENTIFIED "); break;
        case RoleMethod::Password: clause = QStringLiteral("IDENTIFIED BY ") + pw + u' '; break;
        case RoleMethod::External: clause = QStringLiteral(" IDENTIFIED EXTERNALLY "); break;
        case RoleMethod::Global: clause = QStringLiteral(" IDENTIFIED GLOBALLY "); break;
        }
        return {TrimAll(QString(QStringLiteral("CREATE ROLE ") + n + u' ' + clause + QStringLiteral("\r\n")))};
    }
    if (!record.loaded)
        return {};
    const bool changed = page.method != record.method;
    if (!changed && !(page.method == RoleMethod::Password && !page.password.isEmpty()))
        return {};
    QString ending;
    switch (page.method) {
    case RoleMethod::None: ending = QStringLiteral(" NOT IDENTIFIED"); break;
    case RoleMethod::Password: ending = QStringLiteral(" IDENTIFIED BY ") + pw; break;
    case RoleMethod::External: ending = QStringLiteral(" IDENTIFIED EXTERNALLY"); break;
    case RoleMethod::Global: ending = QStringLiteral(" IDENTIFIED GLOBALLY"); break;
    }
    return {QStringLiteral("ALTER ROLE ") + n + ending};
}
