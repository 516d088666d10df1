#include "dba/security/RoleScript.h"

#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/SecurityNames.h"

namespace {
const QString kOptionYes = QStringLiteral("Yes");

enum class GridKind { Roles, System, Objects };

void AddGrid(GridKind kind, const QVector<GrantRowState>& rows, const QString& grantee, QStringList& out)
{
    const QString to = SecurityNames::Quoted(grantee);
    for (const GrantRowState& r : rows) {
        const QString name = r.names.value(0);
        if (name.isEmpty())
            continue;
        QString what, on;
        switch (kind) {
        case GridKind::Roles: what = SecurityNames::Quoted(name); break;
        case GridKind::System: what = name; break;
        case GridKind::Objects:
            what = name;
            on = QStringLiteral(" ON ") + ObjectPrivilegeTable::Target(r.type, r.names.value(1), r.names.value(2));
            break;
        }
        const QString revoke = QStringLiteral("REVOKE ") + what + on + QStringLiteral(" FROM ") + to;
        const bool withOption = kind != GridKind::Objects && r.option == kOptionYes;
        const QString grant = QStringLiteral("GRANT ") + what + on + (kind == GridKind::Objects ? QStringLiteral("  TO ") : QStringLiteral(" TO "))
                            + to + u' ' + (withOption ? QStringLiteral("WITH ADMIN OPTION") : QString());
        if (r.hidden) {
            if (r.mark > 0)
                out << revoke;
            continue;
        }
        if (r.mark <= 0) {
            out << grant;
            continue;
        }
        if (kind == GridKind::Objects || r.option == r.loadedOption)
            continue;
        // the option on needs the GRANT alone; off, only a REVOKE takes it away
        if (!withOption)
            out << revoke;
        out << grant;
    }
}
} // namespace

bool RoleScript::Build(const RoleEdits& edits, QStringList& statements, QString& refusal)
{
    statements.clear();
    if (!edits.record.loaded || edits.role.isEmpty()) {
        refusal = QStringLiteral("Choose a role in the list first.");
        return false;
    }
    RolePage page = edits.page;
    page.name = edits.role;
    refusal = RoleStatements::Refusal(page);
    if (!refusal.isEmpty())
        return false;
    statements = RoleStatements::Compose(page, edits.record, false);
    AddGrid(GridKind::Roles, edits.roles, edits.role, statements);
    AddGrid(GridKind::System, edits.system, edits.role, statements);
    AddGrid(GridKind::Objects, edits.objects, edits.role, statements);
    return true;
}

QString RoleScript::Text(const QStringList& statements)
{
    QString t;
    for (const QString& s : statements)
        t += s + QStringLiteral(";\r\n");
    return t;
}
