// Users, roles and their grants on the demo instance: every statement answered as the server
// answers it and read back from the dictionary; a session's rights read at its logon from its
// user's grants through the roles it holds.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
struct Step {
    const char* sql;
    int code;
    const char* text;   // the whole message, or nullptr where the code tells enough
    const char* query;  // read back afterwards, nullptr for none
    const char* rows;   // its rows joined by ";"
};

void RunSteps(const OraDatabasePtr& db, std::initializer_list<Step> steps)
{
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sql);
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(s.sql)); }, &text), s.code) << text.toStdString();
        if (s.text) {
            EXPECT_EQ(text, QString::fromUtf8(s.text));
        }
        if (s.query) {
            EXPECT_EQ(Rows(db, QString::fromUtf8(s.query)).join(u';'), QString::fromUtf8(s.rows));
        }
    }
}

const char* kUser = "SELECT account_status || '|' || default_tablespace || '|' || temporary_tablespace || '|' || profile || '|'"
                    " || password || '|' || authentication_type || '|' || external_name FROM dba_users WHERE username = 'APPUSER'";
const char* kRole = "SELECT password_required || '|' || authentication_type FROM dba_roles WHERE role = 'APP_ROLE'";
const char* kHeld = "SELECT grantee || '|' || granted_role || '|' || admin_option || '|' || default_role FROM dba_role_privs"
                    " WHERE granted_role IN ('APP_ROLE', 'R_A', 'R_B') ORDER BY 1";
} // namespace

TEST(EmbeddedUsersRoles, EveryFormOfTheStatementsAnswersAsTheServerAndReadsBack)
{
    auto system = Logon("system/manager");
    RunSteps(system, {
        // as the user editor writes them
        {"CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"Pw 1\" \r\n PASSWORD EXPIRE  DEFAULT TABLESPACE \"USERS\" \r\n"
         " TEMPORARY TABLESPACE \"TEMP\"", 0, nullptr, kUser, "EXPIRED|USERS|TEMP|DEFAULT||PASSWORD|"},
        {"ALTER USER \"APPUSER\" IDENTIFIED BY \"Pw 2\"", 0, nullptr, kUser, "OPEN|USERS|TEMP|DEFAULT||PASSWORD|"},
        {"ALTER USER \"APPUSER\"  ACCOUNT LOCK", 0, nullptr,
         "SELECT account_status || '|' || nvl2(lock_date, 'dated', 'none') FROM dba_users WHERE username = 'APPUSER'", "LOCKED|dated"},
        {"ALTER USER \"APPUSER\" PASSWORD EXPIRE", 0, nullptr, "SELECT account_status FROM dba_users WHERE username = 'APPUSER'",
         "EXPIRED & LOCKED"},
        {"ALTER USER \"APPUSER\"  ACCOUNT UNLOCK", 0, nullptr,
         "SELECT account_status || '|' || nvl2(lock_date, 'dated', 'none') FROM dba_users WHERE username = 'APPUSER'", "EXPIRED|none"},
        {"ALTER USER \"APPUSER\" IDENTIFIED EXTERNALLY", 0, nullptr, kUser, "EXPIRED|USERS|TEMP|DEFAULT|EXTERNAL|EXTERNAL|"},
        {"alter user appuser identified globally as 'CN=app,O=demo' default tablespace system quota 10 m on users quota unlimited on system",
         0, nullptr, kUser, "EXPIRED|SYSTEM|TEMP|DEFAULT|GLOBAL|GLOBAL|CN=app,O=demo"},
        {"ALTER USER \"APPUSER\" IDENTIFIED BY \"Pw 3\" DEFAULT TABLESPACE \"USERS\"", 0, nullptr, kUser, "OPEN|USERS|TEMP|DEFAULT||PASSWORD|"},
        {"ALTER USER appuser IDENTIFIED BY pw4 REPLACE \"pw 3\"", 28008, "ORA-28008: invalid old password", nullptr, nullptr},
        {"ALTER USER appuser IDENTIFIED BY pw4 REPLACE \"Pw 3\"", 0, nullptr, nullptr, nullptr},
        {"ALTER USER appuser IDENTIFIED BY \"Pw 5\" REPLACE pw4", 0, nullptr, kUser, "OPEN|USERS|TEMP|DEFAULT||PASSWORD|"},
        {"CREATE USER appuser IDENTIFIED BY x", 1920, "ORA-01920: user name 'APPUSER' conflicts with another user or role name", nullptr, nullptr},
        {"CREATE USER \"CONNECT\" IDENTIFIED BY x", 1920, nullptr, nullptr, nullptr},
        {"CREATE USER public IDENTIFIED BY x", 1920, "ORA-01920: user name 'PUBLIC' conflicts with another user or role name", nullptr, nullptr},
        {"CREATE USER u_noauth", 1938, "ORA-01938: IDENTIFIED BY must be specified for CREATE USER", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY 123", 988, "ORA-00988: missing or invalid password(s)", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x DEFAULT TABLESPACE temp", 12910,
         "ORA-12910: cannot specify temporary tablespace as default tablespace", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x TEMPORARY TABLESPACE users", 12911,
         "ORA-12911: permanent tablespace cannot be temporary tablespace", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x DEFAULT TABLESPACE nosuch", 959, "ORA-00959: tablespace 'NOSUCH' does not exist", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x QUOTA 5M ON temp", 30041, "ORA-30041: Cannot grant quota on the tablespace", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x PROFILE nosuch", 2380, "ORA-02380: profile NOSUCH does not exist", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x DEFAULT ROLE ALL", 1954, "ORA-01954: DEFAULT ROLE clause not valid for CREATE USER", nullptr, nullptr},
        {"CREATE USER u_bad IDENTIFIED BY x FOR EVER", 922, "ORA-00922: missing or invalid option",
         "SELECT count(*) FROM dba_users WHERE username = 'U_BAD'", "0"},
        {"ALTER USER \"NOSUCH\"  ACCOUNT LOCK", 1918, "ORA-01918: user 'NOSUCH' does not exist", nullptr, nullptr},

        // as the role page writes them
        {"CREATE ROLE \"APP_ROLE\"  NOT IDENTIFIED", 0, nullptr, kRole, "NO|NONE"},
        {"ALTER ROLE \"APP_ROLE\" IDENTIFIED BY \"rpw\"", 0, nullptr, kRole, "YES|PASSWORD"},
        {"ALTER ROLE \"APP_ROLE\" IDENTIFIED EXTERNALLY", 0, nullptr, kRole, "EXTERNAL|EXTERNAL"},
        {"ALTER ROLE \"APP_ROLE\" NOT IDENTIFIED", 0, nullptr, kRole, "NO|NONE"},
        {"CREATE ROLE app_role", 1921, "ORA-01921: role name 'APP_ROLE' conflicts with another user or role name", nullptr, nullptr},
        {"ALTER ROLE nosuch NOT IDENTIFIED", 1919, "ORA-01919: role 'NOSUCH' does not exist", nullptr, nullptr},
        {"ALTER ROLE \"APP_ROLE\" IDENTIFIED GLOBALLY", 28023, "ORA-28023: must revoke grants of this role to other user(s) first", nullptr, nullptr},
        {"CREATE ROLE \"GLOBAL_ROLE\" IDENTIFIED GLOBALLY", 0, nullptr,
         "SELECT r.password_required || '|' || (SELECT count(*) FROM dba_role_privs p WHERE p.granted_role = r.role) FROM dba_roles r"
         " WHERE role = 'GLOBAL_ROLE'", "GLOBAL|0"},
        {"GRANT \"GLOBAL_ROLE\" TO \"APPUSER\"", 28021, "ORA-28021: cannot grant global roles", nullptr, nullptr},

        // grants: its creator holds a role to pass on
        {"GRANT \"APP_ROLE\" TO \"APPUSER\"", 0, nullptr, kHeld, "APPUSER|APP_ROLE|NO|YES;SYSTEM|APP_ROLE|YES|YES"},
        {"GRANT app_role TO appuser WITH ADMIN OPTION", 0, nullptr, kHeld, "APPUSER|APP_ROLE|YES|YES;SYSTEM|APP_ROLE|YES|YES"},
        {"GRANT app_role TO appuser", 0, nullptr, kHeld, "APPUSER|APP_ROLE|YES|YES;SYSTEM|APP_ROLE|YES|YES"},
        {"ALTER USER appuser DEFAULT ROLE NONE", 0, nullptr, kHeld, "APPUSER|APP_ROLE|YES|NO;SYSTEM|APP_ROLE|YES|YES"},
        {"ALTER USER appuser DEFAULT ROLE dba", 1955, "ORA-01955: DEFAULT ROLE 'DBA' not granted to user", nullptr, nullptr},
        {"GRANT create table, CREATE VIEW TO appuser WITH ADMIN OPTION", 0, nullptr,
         "SELECT privilege || '|' || admin_option FROM dba_sys_privs WHERE grantee = 'APPUSER' ORDER BY 1", "CREATE TABLE|YES;CREATE VIEW|YES"},
        {"REVOKE create view FROM appuser", 0, nullptr, "SELECT privilege FROM dba_sys_privs WHERE grantee = 'APPUSER'", "CREATE TABLE"},
        {"REVOKE create view FROM appuser", 1952, "ORA-01952: system privileges not granted to 'APPUSER'", nullptr, nullptr},
        {"REVOKE \"APP_ROLE\" FROM \"APPUSER\"", 0, nullptr, kHeld, "SYSTEM|APP_ROLE|YES|YES"},
        {"REVOKE \"APP_ROLE\" FROM \"APPUSER\"", 1951, "ORA-01951: ROLE 'APP_ROLE' not granted to 'APPUSER'", nullptr, nullptr},
        {"GRANT create tables TO appuser", 990, "ORA-00990: missing or invalid privilege", nullptr, nullptr},
        {"GRANT nosuch_role TO appuser", 1919, "ORA-01919: role 'NOSUCH_ROLE' does not exist", nullptr, nullptr},
        {"GRANT app_role TO nosuch", 1917, "ORA-01917: user or role 'NOSUCH' does not exist", nullptr, nullptr},
        {"GRANT unlimited tablespace TO app_role", 1931, "ORA-01931: cannot grant UNLIMITED TABLESPACE to a role", nullptr, nullptr},
        {"GRANT create session TO PUBLIC", 0, nullptr, "SELECT grantee FROM dba_sys_privs WHERE privilege = 'CREATE SESSION' AND grantee = 'PUBLIC'",
         "PUBLIC"},
        {"REVOKE create session FROM PUBLIC", 0, nullptr, nullptr, nullptr},

        // a role that would hold itself, directly or through others
        {"CREATE ROLE r_a", 0, nullptr, nullptr, nullptr},
        {"CREATE ROLE r_b", 0, nullptr, nullptr, nullptr},
        {"GRANT r_a TO r_b", 0, nullptr, kHeld, "R_B|R_A|NO|YES;SYSTEM|APP_ROLE|YES|YES;SYSTEM|R_A|YES|YES;SYSTEM|R_B|YES|YES"},
        {"GRANT r_b TO r_a", 1934, "ORA-01934: circular role grant detected", nullptr, nullptr},
        {"GRANT r_a TO r_a", 1934, nullptr, nullptr, nullptr},
        // a dropped role's grants go with it, both ways
        {"DROP ROLE \"R_A\" ", 0, nullptr, kHeld, "SYSTEM|APP_ROLE|YES|YES;SYSTEM|R_B|YES|YES"},
        {"DROP ROLE \"DBA\" ", 28014, "ORA-28014: cannot drop administrative user or role", nullptr, nullptr},
    });
}

TEST(EmbeddedUsersRoles, GrantedDbaANewUsersNextSessionSeesTheDbaViews)
{
    auto system = Logon("system/manager");
    system->ExecuteSQL("CREATE USER \"DBA_TO_BE\" PROFILE \"DEFAULT\" IDENTIFIED BY \"pw\"");
    // CREATE USER grants nothing: not even a logon.
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("dba_to_be/pw"); }, &text), 1045);
    EXPECT_EQ(text, "ORA-01045: user DBA_TO_BE lacks CREATE SESSION privilege; logon denied");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM dba_role_privs WHERE grantee = 'DBA_TO_BE'"), QStringList{"0"});

    system->ExecuteSQL("GRANT CONNECT TO \"DBA_TO_BE\"");
    auto before = Logon("dba_to_be/pw");
    EXPECT_EQ(ErrorCode([&] { Rows(before, "SELECT count(*) FROM dba_users"); }), 942);
    EXPECT_EQ(ErrorCode([&] { before->ExecuteSQL("CREATE USER u_by_them IDENTIFIED BY x"); }), 1031);
    EXPECT_EQ(Rows(before, "SELECT role FROM session_roles"), QStringList{"CONNECT"});

    system->ExecuteSQL("GRANT \"DBA\" TO \"DBA_TO_BE\"");
    // The open session keeps the rights of its logon; the next one has the role's.
    EXPECT_EQ(ErrorCode([&] { Rows(before, "SELECT count(*) FROM dba_users"); }), 942);
    auto after = Logon("dba_to_be/pw");
    EXPECT_EQ(Rows(after, "SELECT count(*) FROM dba_users WHERE username = 'DBA_TO_BE'"), QStringList{"1"});
    EXPECT_EQ(Rows(after, "SELECT role FROM session_roles ORDER BY 1"), (QStringList{"CONNECT", "DBA", "SELECT_CATALOG_ROLE"}));
    EXPECT_EQ(Rows(after, "SELECT count(*) FROM session_privs WHERE privilege IN ('CREATE USER', 'GRANT ANY ROLE')"), QStringList{"2"});
    after->ExecuteSQL("CREATE USER u_by_them IDENTIFIED BY x");
    after->ExecuteSQL("GRANT create session TO u_by_them");
    EXPECT_EQ(ErrorCode([] { Logon("u_by_them/x"); }), 0);

    system->ExecuteSQL("REVOKE \"DBA\" FROM \"DBA_TO_BE\"");
    EXPECT_EQ(ErrorCode([] { Rows(Logon("dba_to_be/pw"), "SELECT count(*) FROM dba_users"); }), 942);
    // The dictionary alone: through SELECT_CATALOG_ROLE or SELECT ANY DICTIONARY, and no DBA's rights with it.
    for (const char* grant : {"SELECT_CATALOG_ROLE", "SELECT ANY DICTIONARY"}) {
        SCOPED_TRACE(grant);
        system->ExecuteSQL(QStringLiteral("GRANT %1 TO dba_to_be").arg(QLatin1String(grant)));
        auto reader = Logon("dba_to_be/pw");
        EXPECT_EQ(Rows(reader, "SELECT count(*) FROM dba_users WHERE username = 'DBA_TO_BE'"), QStringList{"1"});
        EXPECT_EQ(ErrorCode([&] { reader->ExecuteSQL("CREATE USER u_by_reader IDENTIFIED BY x"); }), 1031);
        EXPECT_EQ(ErrorCode([&] { reader->ExecuteSQL("ALTER SYSTEM KILL SESSION '1,1'"); }), 1031);
        system->ExecuteSQL(QStringLiteral("REVOKE %1 FROM dba_to_be").arg(QLatin1String(grant)));
    }
}

TEST(EmbeddedUsersRoles, RightsComeOnlyFromGrantsDirectOrThroughRoles)
{
    auto system = Logon("system/manager");
    auto demo = Logon();
    // DEMO holds CONNECT and RESOURCE, neither to pass on.
    EXPECT_EQ(Rows(demo, "SELECT granted_role || '|' || admin_option || '|' || default_role FROM user_role_privs ORDER BY 1"),
              (QStringList{"CONNECT|NO|YES", "RESOURCE|NO|YES"}));
    QString text;
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("GRANT create session TO scott"); }), 1031);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("GRANT connect TO scott"); }, &text), 1932);
    EXPECT_EQ(text, "ORA-01932: ADMIN option not granted for role 'CONNECT'");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE ROLE demo_role"); }), 1031);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER USER scott ACCOUNT LOCK"); }), 1031);

    // A role holding CREATE USER, and CREATE SESSION to pass on, makes DEMO's next session able to.
    system->ExecuteSQL("CREATE ROLE user_maker");
    system->ExecuteSQL("GRANT create user TO user_maker");
    system->ExecuteSQL("GRANT create session TO user_maker WITH ADMIN OPTION");
    system->ExecuteSQL("GRANT user_maker TO demo");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE USER made_by_demo IDENTIFIED BY x"); }), 1031);
    auto next = Logon();
    next->ExecuteSQL("CREATE USER made_by_demo IDENTIFIED BY x");
    next->ExecuteSQL("GRANT create session TO made_by_demo");
    EXPECT_EQ(ErrorCode([&] { next->ExecuteSQL("GRANT create table TO made_by_demo"); }), 1031);
    EXPECT_EQ(ErrorCode([] { Logon("made_by_demo/x"); }), 0);
    // Without the role enabled the session cannot use what it gives.
    next->ExecuteSQL("SET ROLE connect, resource");
    EXPECT_EQ(ErrorCode([&] { next->ExecuteSQL("CREATE USER made_twice IDENTIFIED BY x"); }), 1031);

    // A role's password is asked when it is enabled, not when it is a default role.
    system->ExecuteSQL("CREATE ROLE secret_role IDENTIFIED BY \"Open Sesame\"");
    system->ExecuteSQL("GRANT secret_role TO demo");
    auto third = Logon();
    EXPECT_EQ(Rows(third, "SELECT count(*) FROM session_roles WHERE role = 'SECRET_ROLE'"), QStringList{"1"});
    EXPECT_EQ(ErrorCode([&] { third->ExecuteSQL("SET ROLE secret_role"); }, &text), 1979);
    EXPECT_EQ(text, "ORA-01979: missing or invalid password for role 'SECRET_ROLE'");
    EXPECT_EQ(ErrorCode([&] { third->ExecuteSQL("SET ROLE secret_role IDENTIFIED BY \"open sesame\""); }), 1979);
    third->ExecuteSQL("SET ROLE secret_role IDENTIFIED BY \"Open Sesame\"");
    EXPECT_EQ(Rows(third, "SELECT role FROM session_roles"), QStringList{"SECRET_ROLE"});
    system->ExecuteSQL("REVOKE user_maker FROM demo");
    system->ExecuteSQL("REVOKE secret_role FROM demo");
}

TEST(EmbeddedUsersRoles, ALogonIsCheckedAgainstTheAccountAndItsGrants)
{
    auto system = Logon("system/manager");
    for (const char* sql : {"CREATE USER logon_open IDENTIFIED BY pw", "GRANT create session TO logon_open",
                            "CREATE USER logon_bare IDENTIFIED BY pw",
                            "CREATE USER logon_locked IDENTIFIED BY pw ACCOUNT LOCK", "GRANT connect TO logon_locked",
                            "CREATE USER logon_ext IDENTIFIED EXTERNALLY", "GRANT connect TO logon_ext",
                            "CREATE USER logon_none NO AUTHENTICATION", "GRANT connect TO logon_none",
                            "CREATE USER logon_role IDENTIFIED BY pw", "CREATE ROLE logon_r", "GRANT create session TO logon_r",
                            "GRANT logon_r TO logon_role"})
        ASSERT_EQ(ErrorCode([&] { system->ExecuteSQL(QString::fromUtf8(sql)); }), 0) << sql;
    const struct {
        const char* credentials;
        int code;
    } cases[] = {
        {"logon_open/pw", 0},      {"logon_open/PW", 1017},   {"logon_bare/pw", 1045}, {"logon_locked/pw", 28000},
        {"logon_locked/no", 1017}, {"logon_ext/", 1005},      {"logon_ext/pw", 1017},  {"logon_none/pw", 1017},
        {"scott/tiger", 28001},    {"logon_role/pw", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorCode([&] { Logon(QString::fromUtf8(c.credentials)); }), c.code) << c.credentials;
    // Not a default role, the role gives no logon.
    system->ExecuteSQL("ALTER USER logon_role DEFAULT ROLE NONE");
    EXPECT_EQ(ErrorCode([] { Logon("logon_role/pw"); }), 1045);

    // Any number of users log on, each to its own schema.
    for (int i = 1; i <= 12; ++i) {
        system->ExecuteSQL(QStringLiteral("CREATE USER many%1 IDENTIFIED BY pw%1").arg(i));
        system->ExecuteSQL(QStringLiteral("GRANT connect TO many%1").arg(i));
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Rows(Logon(QStringLiteral("many%1/pw%1").arg(i)), "SELECT user FROM dual"), QStringList{QStringLiteral("MANY%1").arg(i)});
}

TEST(EmbeddedUsersRoles, DefaultRolesAreKeptPerGrantAndEnabledAtLogon)
{
    auto system = Logon("system/manager");
    for (const char* sql : {"CREATE USER dr_user IDENTIFIED BY pw", "GRANT create session TO dr_user", "CREATE ROLE dr_a",
                            "CREATE ROLE dr_b", "CREATE ROLE \"dr c\"", "CREATE ROLE dr_inner", "CREATE ROLE dr_later",
                            "GRANT dr_inner TO dr_a", "GRANT dr_a, dr_b, \"dr c\" TO dr_user"})
        ASSERT_EQ(ErrorCode([&] { system->ExecuteSQL(QString::fromUtf8(sql)); }), 0) << sql;
    const char* held = "SELECT granted_role || '|' || default_role FROM dba_role_privs WHERE grantee = 'DR_USER' ORDER BY 1";
    const auto sessionRoles = [] { return Rows(Logon("dr_user/pw"), "SELECT role FROM session_roles ORDER BY 1").join(u';'); };

    RunSteps(system, {
        {"ALTER USER \"DR_USER\" DEFAULT ROLE ALL EXCEPT \"DR_B\",\"dr c\"", 0, nullptr, held, "DR_A|YES;DR_B|NO;dr c|NO"},
    });
    // a default role brings the roles it holds
    EXPECT_EQ(sessionRoles(), "DR_A;DR_INNER");
    RunSteps(system, {
        // granted while the defaults are ALL EXCEPT, a role is a default one
        {"GRANT dr_later TO dr_user", 0, nullptr, held, "DR_A|YES;DR_B|NO;DR_LATER|YES;dr c|NO"},
        {"REVOKE dr_later FROM dr_user", 0, nullptr, nullptr, nullptr},
        {"ALTER USER dr_user DEFAULT ROLE \"dr c\", dr_b", 0, nullptr, held, "DR_A|NO;DR_B|YES;dr c|YES"},
        // the defaults named one by one, a role granted later is not one of them
        {"GRANT dr_later TO dr_user", 0, nullptr, held, "DR_A|NO;DR_B|YES;DR_LATER|NO;dr c|YES"},
    });
    EXPECT_EQ(sessionRoles(), "DR_B;dr c");
    RunSteps(system, {
        {"ALTER USER dr_user DEFAULT ROLE NONE", 0, nullptr, held, "DR_A|NO;DR_B|NO;DR_LATER|NO;dr c|NO"},
    });
    EXPECT_EQ(sessionRoles(), "");
    RunSteps(system, {
        {"ALTER USER dr_user  DEFAULT ROLE  ALL", 0, nullptr, held, "DR_A|YES;DR_B|YES;DR_LATER|YES;dr c|YES"},
        // held only through DR_A, or not at all: nothing changes
        {"ALTER USER dr_user DEFAULT ROLE ALL EXCEPT dr_inner", 1955, "ORA-01955: DEFAULT ROLE 'DR_INNER' not granted to user", held,
         "DR_A|YES;DR_B|YES;DR_LATER|YES;dr c|YES"},
        {"ALTER USER dr_user DEFAULT ROLE dr_a, \"DR C\"", 1919, "ORA-01919: role 'DR C' does not exist", held,
         "DR_A|YES;DR_B|YES;DR_LATER|YES;dr c|YES"},
    });
    EXPECT_EQ(sessionRoles(), "DR_A;DR_B;DR_INNER;DR_LATER;dr c");
}

TEST(EmbeddedUsersRoles, QuotasReadBackFromTheQuotaViews)
{
    auto system = Logon("system/manager");
    const char* quotas = "SELECT tablespace_name || '|' || username || '|' || max_bytes || '|' || max_blocks || '|' || dropped"
                         " FROM dba_ts_quotas WHERE username = 'QUOTA_USER' ORDER BY 1";
    RunSteps(system, {
        {"CREATE USER quota_user IDENTIFIED BY pw QUOTA 10M ON users", 0, nullptr, quotas, "USERS|QUOTA_USER|10485760|2560|NO"},
        // as the quota tab writes them: every clause of one user in one statement
        {"ALTER USER \"QUOTA_USER\"  QUOTA 1500K ON \"USERS\"  QUOTA UNLIMITED ON \"SYSTEM\" ", 0, nullptr, quotas,
         "SYSTEM|QUOTA_USER|-1|-1|NO;USERS|QUOTA_USER|1536000|375|NO"},
        // kept in whole blocks of the tablespace, a part taking one more
        {"ALTER USER quota_user QUOTA 5000 ON users", 0, nullptr, quotas, "SYSTEM|QUOTA_USER|-1|-1|NO;USERS|QUOTA_USER|8192|2|NO"},
        {"ALTER USER quota_user QUOTA 3 G ON users", 0, nullptr, quotas, "SYSTEM|QUOTA_USER|-1|-1|NO;USERS|QUOTA_USER|3221225472|786432|NO"},
        {"ALTER USER quota_user QUOTA 0 ON system", 0, nullptr, quotas, "USERS|QUOTA_USER|3221225472|786432|NO"},
        // a refused statement changes no quota
        {"ALTER USER quota_user QUOTA 1M ON users QUOTA 5M ON nosuch", 959, "ORA-00959: tablespace 'NOSUCH' does not exist", quotas,
         "USERS|QUOTA_USER|3221225472|786432|NO"},
        {"ALTER USER quota_user QUOTA 5M ON temp", 30041, "ORA-30041: Cannot grant quota on the tablespace", nullptr, nullptr},
        {"ALTER USER quota_user QUOTA 99999999999E ON users", 1426, "ORA-01426: numeric overflow", quotas,
         "USERS|QUOTA_USER|3221225472|786432|NO"},
        {"ALTER USER quota_user QUOTA 99999999999999999999 ON users", 1426, nullptr, nullptr, nullptr},
        {"ALTER USER nosuch QUOTA 1M ON users", 1918, "ORA-01918: user 'NOSUCH' does not exist", nullptr, nullptr},
    });
    // A user's own view, and no DBA view for it.
    system->ExecuteSQL("GRANT create session TO quota_user");
    auto user = Logon("quota_user/pw");
    EXPECT_EQ(Rows(user, "SELECT tablespace_name || '|' || max_bytes || '|' || max_blocks FROM user_ts_quotas"),
              QStringList{"USERS|3221225472|786432"});
    EXPECT_EQ(ErrorCode([&] { Rows(user, "SELECT count(*) FROM dba_ts_quotas"); }), 942);
    EXPECT_EQ(ErrorCode([&] { user->ExecuteSQL("ALTER USER quota_user QUOTA UNLIMITED ON users"); }), 1031);

    // A dropped user's quotas go with it: the same name made again has none.
    user.reset();
    system->ExecuteSQL("DROP USER quota_user");
    system->ExecuteSQL("CREATE USER quota_user IDENTIFIED BY pw");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM dba_ts_quotas WHERE username = 'QUOTA_USER'"), QStringList{"0"});
    system->ExecuteSQL("DROP USER quota_user");
}

TEST(EmbeddedUsersRoles, AQuotasBytesAreWhatTheUsersSegmentsTake)
{
    auto system = Logon("system/manager");
    for (const char* sql : {"CREATE USER seg_user IDENTIFIED BY pw QUOTA 50M ON users QUOTA 1M ON system", "GRANT connect, resource TO seg_user"})
        system->ExecuteSQL(QString::fromUtf8(sql));
    const char* used = "SELECT tablespace_name || '|' || bytes || '|' || blocks FROM dba_ts_quotas WHERE username = 'SEG_USER' ORDER BY 1";
    EXPECT_EQ(Rows(system, used), (QStringList{"SYSTEM|0|0", "USERS|0|0"}));

    auto user = Logon("seg_user/pw");
    user->ExecuteSQL("CREATE TABLE filled (id NUMBER PRIMARY KEY, text VARCHAR2(400))");
    user->ExecuteSQL("INSERT INTO filled SELECT level, rpad('x', 400, 'x') FROM dual CONNECT BY level <= 300");
    user->ExecuteSQL("COMMIT");
    // a DBA's session measures the schemas there were at its logon
    system = Logon("system/manager");
    const QString segments = Rows(system, "SELECT sum(bytes) || '|' || sum(blocks) FROM dba_segments"
                                          " WHERE owner = 'SEG_USER' AND tablespace_name = 'USERS'").value(0);
    ASSERT_GT(segments.section(u'|', 0, 0).toLongLong(), 100000) << segments.toStdString();
    EXPECT_EQ(Rows(system, used), (QStringList{"SYSTEM|0|0", "USERS|" + segments}));
    EXPECT_EQ(Rows(user, "SELECT tablespace_name || '|' || bytes || '|' || blocks || '|' || max_bytes FROM user_ts_quotas ORDER BY 1"),
              (QStringList{"SYSTEM|0|0|1048576", "USERS|" + segments + "|52428800"}));

    // Without a quota the segments still count in the user's own view; the DBA's shows quotas only.
    system->ExecuteSQL("ALTER USER seg_user QUOTA 0 ON users");
    EXPECT_EQ(Rows(system, used), QStringList{"SYSTEM|0|0"});
    EXPECT_EQ(Rows(user, "SELECT tablespace_name || '|' || bytes || '|' || blocks || '|' || max_bytes || '|' || max_blocks"
                         " FROM user_ts_quotas ORDER BY 1"),
              (QStringList{"SYSTEM|0|0|1048576|256", "USERS|" + segments + "|0|0"}));
    user.reset();
    system->ExecuteSQL("DROP USER seg_user CASCADE");
}

TEST(EmbeddedUsersRoles, TheSystemPrivilegeMapHoldsTheNamesGrantTakes)
{
    auto demo = Logon();
    const QStringList names = Rows(demo, "SELECT name FROM system_privilege_map ORDER BY 1");
    ASSERT_GT(names.size(), 200);
    EXPECT_EQ(Rows(demo, "SELECT count(DISTINCT privilege) || '|' || max(privilege) || '|' || max(property) FROM system_privilege_map"),
              QStringList{QStringLiteral("%1|-3|0").arg(names.size())});
    EXPECT_EQ(Rows(demo, "SELECT privilege FROM sys.system_privilege_map WHERE name IN ('CREATE SESSION', 'CREATE TABLE', 'SYSDBA')"
                         " ORDER BY 1 DESC"),
              (QStringList{"-5", "-40", "-83"}));

    // Every name it lists but the administrative ones (no password file) is granted in one statement.
    auto system = Logon("system/manager");
    system->ExecuteSQL("CREATE ROLE map_role");
    QStringList grantable;
    for (const QString& n : names)
        if (!QStringList{"SYSBACKUP", "SYSDBA", "SYSDG", "SYSKM", "SYSOPER", "SYSRAC"}.contains(n))
            grantable << n;
    grantable.removeAll(QStringLiteral("UNLIMITED TABLESPACE")); // ORA-01931 for a role
    system->ExecuteSQL("GRANT " + grantable.join(QStringLiteral(", ")) + " TO map_role");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM dba_sys_privs WHERE grantee = 'MAP_ROLE'"), QStringList{QString::number(grantable.size())});
    // the system tab's list: what the grantee lacks
    system->ExecuteSQL("REVOKE create session, create table FROM map_role");
    EXPECT_EQ(Rows(system, "SELECT name from SYSTEM_PRIVILEGE_MAP minus select privilege from dba_sys_privs where grantee='MAP_ROLE' order by 1"),
              (QStringList{"CREATE SESSION", "CREATE TABLE", "SYSBACKUP", "SYSDBA", "SYSDG", "SYSKM", "SYSOPER", "SYSRAC",
                           "UNLIMITED TABLESPACE"}));
    system->ExecuteSQL("DROP ROLE map_role");
}

TEST(EmbeddedUsersRoles, AGrantOrRevokeNamingNoPrivilegeIsRefused)
{
    auto system = Logon("system/manager");
    system->ExecuteSQL("CREATE USER empty_grants IDENTIFIED BY pw");
    const char* privs = "SELECT count(*) FROM dba_sys_privs WHERE grantee = 'EMPTY_GRANTS'";
    RunSteps(system, {
        {"GRANT TO empty_grants", 990, "ORA-00990: missing or invalid privilege", privs, "0"},
        {"GRANT create session, TO empty_grants", 990, "ORA-00990: missing or invalid privilege", privs, "0"},
        {"GRANT create session,, create table TO empty_grants", 990, nullptr, privs, "0"},
        {"GRANT , create session TO empty_grants", 990, nullptr, privs, "0"},
        {"REVOKE FROM empty_grants", 990, nullptr, nullptr, nullptr},
        {"GRANT create session, create table TO empty_grants", 0, nullptr, privs, "2"},
        {"REVOKE create session, FROM empty_grants", 990, nullptr, privs, "2"},
    });
    system->ExecuteSQL("DROP USER empty_grants");
}
