#include "ora/embedded/EmbeddedGrantViews.h"

QStringList EmbeddedGrantViews::Statements(bool dba)
{
    if (!dba)
        return {};
    // DBA_ROLES comes with the roles the instance keeps (EmbeddedSecurityDdl)
    return {QStringLiteral("CREATE TEMP VIEW \"DBA_COL_PRIVS\" AS SELECT grantee AS GRANTEE, owner AS OWNER, table_name AS TABLE_NAME,"
                           " NULL AS COLUMN_NAME, grantor AS GRANTOR, privilege AS PRIVILEGE, grantable AS GRANTABLE"
                           " FROM tvkcat.tab_privs WHERE 0")};
}
