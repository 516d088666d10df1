#pragma once

#include "ora/embedded/EmbeddedAccountDdl.h"

#include <QString>

// GRANT and REVOKE of system privileges and roles (not of an object's privileges) to and
// from users, roles and PUBLIC on the demo instance, [WITH ADMIN OPTION], as the server allows
// them: a role with its ADMIN option or GRANT ANY ROLE (else ORA-01932), a privilege with its
// ADMIN option or GRANT ANY PRIVILEGE (else ORA-01031); words that name no privilege (a single
// word names a role) or none at all are ORA-00990, a role granted to itself through others
// ORA-01934, a revoke of what is not granted ORA-01951 or ORA-01952.
class EmbeddedSystemGrants {
public:
    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const EmbeddedAccountDdl::Session& s, const QString& sql);
};
