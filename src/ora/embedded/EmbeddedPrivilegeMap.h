#pragma once

#include <QString>

// SYSTEM_PRIVILEGE_MAP of the demo instance: exactly the system privilege names its GRANT and
// REVOKE take (EmbeddedPrivileges), each with its PRIVILEGE number and PROPERTY 0 (granted by
// the GRANT statement). The long-standing privileges have the server's numbers; the others are
// numbered from -1001 down in the names' order, apart from any number the server gives.
class EmbeddedPrivilegeMap {
public:
    static qint64 Number(const QString& privilege);
    // The view, for every session (the server grants it to PUBLIC).
    static QString ViewStatement();
};
