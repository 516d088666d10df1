#include "ora/odbc/OdbcDriver.h"

#include "ora/core/OraError.h"
#include "ora/odbc/OdbcConnection.h"
#include "platform/RegistryStore.h"

QString OdbcDriver::DefaultTemplate()
{
    return QStringLiteral("DRIVER={Oracle in OraClient19Home1};DBQ={DBQ};UID={UID};PWD={PWD}");
}

QString OdbcDriver::Template()
{
    bool ok = false;
    const QString t = RegistryStore::Instance().Value(QStringLiteral("Software\\tvk\\database"),
                                                      QStringLiteral("OdbcConnectString"), &ok);
    return ok && !t.trimmed().isEmpty() ? t : DefaultTemplate();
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
    // One pass, so a value that holds "{PWD}" stays what it is.
    QString s;
    int i = 0;
    while (i < templ.size()) {
        const QStringView rest = QStringView(templ).mid(i);
        if (rest.startsWith(QLatin1String("{DBQ}"))) {
            s += Quote(descriptor);
            i += 5;
        } else if (rest.startsWith(QLatin1String("{UID}"))) {
            s += Quote(user);
            i += 5;
        } else if (rest.startsWith(QLatin1String("{PWD}"))) {
            s += Quote(password);
            i += 5;
        } else {
            s += templ[i++];
        }
    }
    return s;
}

std::unique_ptr<OraConnection> OdbcDriver::Connect(const QString& descriptor, const QString& user,
                                                   const QString& password)
{
    return std::make_unique<OdbcConnection>(BuildConnectionString(Template(), descriptor, user, password), user);
}

void OdbcDriver::ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                                const QString& newPassword)
{
    // The server changes an expired password at logon when asked in the connection string.
    QString cs = BuildConnectionString(Template(), descriptor, user, oldPassword);
    cs += QStringLiteral(";NEWPWD=") + Quote(newPassword);
    OdbcConnection check(cs, user);
}
