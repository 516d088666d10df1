#pragma once

#include "ora/core/OraConnection.h"

#include <QString>

#include <memory>

// A way to reach a server: the embedded demo instance, ODBC, or the tests' script.
class OraDriver {
public:
    virtual ~OraDriver() = default;
    // descriptor is the connect string after alias resolution. Raises OraError (ORA-01017,
    // ORA-28001, ORA-12154, ...) when the logon fails.
    virtual std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                                   const QString& password) = 0;
    // Changes the password of user (for an expired one: ORA-28001 at logon).
    virtual void ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                                const QString& newPassword) = 0;
};
