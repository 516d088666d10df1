#include "dba/security/AssignedUsers.h"

#include "dba/security/SecurityNames.h"

QString AssignedUsers::Query(bool role)
{
    if (role)
        return QStringLiteral("select username,admin_option,default_role, ACCOUNT_STATUS , DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, "
                              "LOCK_DATE , EXPIRY_DATE , CREATED   ")
             + QStringLiteral("from dba_role_privs, dba_users where grantee = username and granted_role =:role order by 1");
    return QStringLiteral("select USERNAME,  ACCOUNT_STATUS , DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, ")
         + QStringLiteral(" LOCK_DATE , EXPIRY_DATE , CREATED from dba_users where PROFILE=:profile order by 1 ");
}

QString AssignedUsers::BindName(bool role) { return role ? QStringLiteral("role") : QStringLiteral("profile"); }

QStringList AssignedUsers::Columns(bool role)
{
    QStringList c{QStringLiteral("Username")};
    if (role)
        c << QStringLiteral("Admin Option") << QStringLiteral("Default Role");
    c << QStringLiteral("Status") << QStringLiteral("Default Tablespace") << QStringLiteral("Temp Tablespace")
      << QStringLiteral("Lock Date") << QStringLiteral("Expiry Date") << QStringLiteral("Create Date") << QStringLiteral("Tag");
    return c;
}

QVector<UserList::Row> AssignedUsers::Rows(bool role, const QStringList& fields, const QVector<QStringList>& values)
{
    const auto field = [&fields](const QStringList& row, const char* name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(i);
        return QString();
    };
    QVector<UserList::Row> out;
    out.reserve(values.size());
    for (const QStringList& v : values) {
        UserList::Row r;
        const QString name = field(v, "USERNAME");
        const QString status = field(v, "ACCOUNT_STATUS");
        r.icon = UserList::IconKey(false, status);
        r.cells << name;
        if (role)
            r.cells << field(v, "ADMIN_OPTION") << field(v, "DEFAULT_ROLE");
        r.cells << status << field(v, "DEFAULT_TABLESPACE") << field(v, "TEMPORARY_TABLESPACE") << field(v, "LOCK_DATE")
                << field(v, "EXPIRY_DATE") << field(v, "CREATED") << name;
        out << r;
    }
    return out;
}

QString AssignedUsers::RemovalScript(bool role, const QString& name, const QStringList& users)
{
    QString s;
    for (const QString& u : users) {
        if (role)
            s += QStringLiteral("REVOKE ") + SecurityNames::Quoted(name) + QStringLiteral(" FROM ") + SecurityNames::Quoted(u);
        else
            s += QStringLiteral("ALTER USER ") + SecurityNames::Quoted(u) + QStringLiteral(" PROFILE ")
               + SecurityNames::Quoted(QStringLiteral("DEFAULT"));
        s += QStringLiteral(";\r\n");
    }
    return s;
}

QString AssignedUsers::RemovalLabel(const QString& name) { return QStringLiteral("Revoke the selected users from ") + name; }

QString AssignedUsers::AssignTip(bool role)
{
    return role ? QStringLiteral("Assign user to the role") : QStringLiteral("Assign user to the profile");
}

QString AssignedUsers::RemoveTip(bool role)
{
    return role ? QStringLiteral("Remove selected user(s) from the role") : QStringLiteral("Remove selected user(s) from the profile");
}
