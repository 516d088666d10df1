#pragma once

#include "ora/core/OraDriver.h"

#include <QString>

// A real server through unixODBC. The connect descriptor or alias goes into a connection
// string template kept in the settings (value "OdbcConnectString" of key
// "Software\tvk\database"); {DBQ}, {UID} and {PWD} are replaced with the values, braced
// and escaped for the connection string.
class OdbcDriver : public OraDriver {
public:
    static QString DefaultTemplate();
    // The template from the settings, else the default.
    static QString Template();
    // The connection string for one logon.
    static QString BuildConnectionString(const QString& templ, const QString& descriptor, const QString& user,
                                         const QString& password);
    // A value as it may stand in a connection string: braced when it holds ; { } = or
    // blanks at its ends, a "}" doubled inside braces.
    static QString Quote(const QString& value);

    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override;
    void ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                        const QString& newPassword) override;
};
