#include "ora/odbc/OdbcDriver.h"

#include "ora/core/OraError.h"

QString OdbcDriver::DefaultTemplate()
{
    return QStringLiteral("DRIVER={Oracle in OraClient19Home1};DBQ={DBQ};UID={UID};PWD={PWD}");
}

QString OdbcDriver::Template()
{
    return DefaultTemplate();
}

QString OdbcDriver::Quote(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
                       || value.contains(QLatin1Char('}')) || value.contains(QLatin1Char('='))
                       || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString OdbcDriver::BuildConnectionString(const QString& templ, const QString& descriptor, const QString& user,
                                          const QString& password)
{
    QString s = templ;
    s.replace(QLatin1String("{DBQ}"), Quote(descriptor));
    s.replace(QLatin1String("{UID}"), Quote(user));
    s.replace(QLatin1String("{PWD}"), Quote(password));
    return s;
}

std::unique_ptr<OraConnection> OdbcDriver::Connect(const QString&, const QString&, const QString&)
{
    throw OraError::Server(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
}

void OdbcDriver::ChangePassword(const QString&, const QString&, const QString&, const QString&)
{
    throw OraError::Server(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
}
