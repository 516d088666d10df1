#include "dba/security/GrantFamily.h"

namespace {
GrantFamily Make(GrantMember m)
{
    GrantFamily f{m, {}, {}, {}, {}, 200, {}, {}, {}, {}, {}, false};
    switch (m) {
    case GrantMember::Role:
        f.objectName = QStringLiteral("ucGrantRole1");
        f.availableCaption = QStringLiteral(" Available Roles ");
        f.grantedCaption = QStringLiteral(" Granted Roles ");
        f.nameHeader = QStringLiteral("Role");
        f.imageKey = QStringLiteral("ROLE");
        f.allQuery = QStringLiteral("select  role  from DBA_ROLES order by 1");
        f.notGrantedQuery = QStringLiteral("select  role  from DBA_ROLES minus select granted_role from dba_role_privs where grantee=:username order by 1");
        f.grantedQuery = QStringLiteral("select granted_role, admin_option,default_role from dba_role_privs where grantee=:username order by 1");
        f.nothingSelected = QStringLiteral("Please select at least one granted role.");
        break;
    case GrantMember::System:
        f.objectName = QStringLiteral("ucGrantSystem1");
        f.availableCaption = QStringLiteral(" Available System Privileges ");
        f.grantedCaption = QStringLiteral(" Granted System Privileges ");
        f.nameHeader = QStringLiteral("System Privileges");
        f.grantedNameWidth = 250;
        f.imageKey = QStringLiteral("SYSTEMPRIV");
        f.allQuery = QStringLiteral("SELECT name from SYSTEM_PRIVILEGE_MAP order by 1");
        f.notGrantedQuery = QStringLiteral("SELECT name from SYSTEM_PRIVILEGE_MAP minus select privilege from dba_sys_privs where grantee=:username order by 1");
        f.grantedQuery = QStringLiteral("select privilege,admin_option from dba_sys_privs where grantee=:username order by 1");
        f.nothingSelected = QStringLiteral("Please select at least one granted system privilege.");
        break;
    case GrantMember::Consumer:
        f.objectName = QStringLiteral("ucConsumer1");
        f.availableCaption = QStringLiteral(" Available ");
        f.grantedCaption = QStringLiteral(" Granted ");
        f.nameHeader = QStringLiteral("Consumer Group");
        f.imageKey = QStringLiteral("RESOURCE");
        f.allQuery = QStringLiteral("SELECT consumer_group FROM DBA_RSRC_CONSUMER_GROUPS WHERE consumer_group <> 'OTHER_GROUPS'  order by 1");
        f.notGrantedQuery = QStringLiteral("SELECT consumer_group FROM DBA_RSRC_CONSUMER_GROUPS WHERE consumer_group <> 'OTHER_GROUPS' ")
            + QStringLiteral("MINUS ")
            + QStringLiteral("SELECT granted_group FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE grantee = :username  order by 1");
        f.grantedQuery = QStringLiteral("SELECT granted_group, GRANT_OPTION, INITIAL_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE grantee = :username order by 1");
        f.nothingSelected = QStringLiteral("Please select at least one granted consumer group.");
        f.failureInPlace = true;
        break;
    }
    return f;
}
} // namespace

const GrantFamily& GrantFamily::Of(GrantMember member)
{
    static const GrantFamily role = Make(GrantMember::Role), system = Make(GrantMember::System),
                             consumer = Make(GrantMember::Consumer);
    return member == GrantMember::Role ? role : member == GrantMember::System ? system : consumer;
}
