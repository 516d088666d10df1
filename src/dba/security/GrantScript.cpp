#include "dba/security/GrantScript.h"

#include "dba/security/ObjectGrantRows.h"

QString GrantScript::Build(const QString& type, const QString& schema, const QString& object, const QStringList& grantees,
                           const QStringList& privileges, bool grantOption)
{
    if (object.isEmpty() || schema.isEmpty())
        return QString();
    ObjectGrantRow row;
    row.type = type;
    row.schema = schema;
    row.object = object;
    QString script;
    for (const QString& grantee : grantees) {
        for (const QString& privilege : privileges) {
            row.privilege = privilege;
            script += ObjectGrantRows::Grant(row, grantee, grantOption) + QStringLiteral(";\r\n");
        }
    }
    return script;
}
