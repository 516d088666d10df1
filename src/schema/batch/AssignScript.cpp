#include "schema/batch/AssignScript.h"

#include "ora/core/SqlQuote.h"

QString AssignScript::Build(const QString& mode, const QString& choice, const QStringList& users)
{
    QString script;
    for (const QString& user : users) {
        if (mode == QLatin1String("PROFILE"))
            script += QStringLiteral("ALTER USER ") + SqlQuote::Name(user) + QStringLiteral(" PROFILE ") + SqlQuote::Name(choice);
        else if (mode == QLatin1String("ROLE"))
            script += QStringLiteral("GRANT ") + SqlQuote::Name(choice) + QStringLiteral(" TO ") + SqlQuote::Name(user);
        else
            return QString();
        script += QStringLiteral(";\r\n");
    }
    return script;
}

QString AssignScript::Choices(const QString& mode)
{
    if (mode == QLatin1String("PROFILE"))
        return QStringLiteral("select distinct profile from dba_profiles order by 1");
    if (mode == QLatin1String("ROLE"))
        return QStringLiteral("select role from dba_roles order by 1");
    return QString();
}

QString AssignScript::Users()
{
    return QStringLiteral("select USERNAME, PROFILE, ACCOUNT_STATUS from dba_users order by 1 ");
}
