// Roles and profiles on the demo instance: kept, listed by DBA_ROLES and DBA_PROFILES, and
// refused as the server refuses them.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

TEST(EmbeddedRolesProfiles, CreatedListedAndRefused)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE ROLE app_reader");
    Rows(system, "CREATE ROLE \"App Writer\" IDENTIFIED BY \"s3cret\"");
    EXPECT_EQ(Rows(system, "SELECT role, password_required FROM DBA_ROLES WHERE role IN ('APP_READER', 'App Writer', 'CONNECT') ORDER BY 1"),
              QStringList({"APP_READER|NO", "App Writer|YES", "CONNECT|NO"}));
    QString text;
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE ROLE connect"); }, &text), 1921);
    EXPECT_EQ(text, "ORA-01921: role name 'CONNECT' conflicts with another user or role name");
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE ROLE demo"); }), 1921); // a user's name
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE USER app_reader IDENTIFIED BY x"); }, &text), 1920);
    EXPECT_EQ(text, "ORA-01920: user name 'APP_READER' conflicts with another user or role name");

    Rows(system, "CREATE PROFILE app_users LIMIT SESSIONS_PER_USER 2 FAILED_LOGIN_ATTEMPTS 5 PASSWORD_LIFE_TIME UNLIMITED");
    EXPECT_EQ(Rows(system, "SELECT resource_name, \"LIMIT\" FROM DBA_PROFILES WHERE profile = 'APP_USERS'"
                           " AND resource_name IN ('SESSIONS_PER_USER', 'FAILED_LOGIN_ATTEMPTS', 'PASSWORD_LIFE_TIME', 'IDLE_TIME') ORDER BY 1"),
              QStringList({"FAILED_LOGIN_ATTEMPTS|5", "IDLE_TIME|DEFAULT", "PASSWORD_LIFE_TIME|UNLIMITED", "SESSIONS_PER_USER|2"}));
    EXPECT_EQ(Rows(system, "SELECT \"LIMIT\" FROM DBA_PROFILES WHERE profile = 'DEFAULT' AND resource_name = 'FAILED_LOGIN_ATTEMPTS'"),
              QStringList{"10"});
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE app_users LIMIT IDLE_TIME 30"); }, &text), 2379);
    EXPECT_EQ(text, "ORA-02379: profile APP_USERS already exists");
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE p2 LIMIT NO_SUCH_LIMIT 3"); }), 2376);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE p2 LIMIT IDLE_TIME 3 IDLE_TIME 4"); }), 2376);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE p2 LIMIT ;"); }), 2376);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE p2 LIMIT SESSIONS_PER_USER abc"); }), 2377);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "CREATE PROFILE p2 LIMIT CPU_PER_CALL 1.5"); }), 2377);

    auto demo = Logon();
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "CREATE ROLE r2"); }), 1031);
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "CREATE PROFILE p3 LIMIT IDLE_TIME 3"); }), 1031);

    Rows(system, "DROP PROFILE app_users");
    Rows(system, "DROP ROLE app_reader");
    Rows(system, "DROP ROLE \"App Writer\"");
    EXPECT_EQ(ErrorCode([&] { Rows(system, "DROP PROFILE app_users"); }), 2380);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "DROP ROLE app_reader"); }), 1919);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "DROP PROFILE default"); }), 2381);
}
