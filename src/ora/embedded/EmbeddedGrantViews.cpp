#include "ora/embedded/EmbeddedGrantViews.h"

QStringList EmbeddedGrantViews::Statements(bool dba)
{
    if (!dba)
        return {};
    return {QStringLiteral("CREATE TEMP VIEW \"DBA_ROLES\" AS SELECT DISTINCT granted_role AS ROLE, 'NO' AS PASSWORD_REQUIRED,"
                           " 'NONE' AS AUTHENTICATION_TYPE FROM tvkcat.role_privs"),
            QStringLiteral("CREATE TEMP VIEW \"DBA_COL_PRIVS\" AS SELECT grantee AS GRANTEE, owner AS OWNER, table_name AS TABLE_NAME,"
                           " NULL AS COLUMN_NAME, grantor AS GRANTOR, privilege AS PRIVILEGE, grantable AS GRANTABLE"
                           " FROM tvkcat.tab_privs WHERE 0")};
}
