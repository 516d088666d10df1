// Profiles on the demo instance: every limit kept by CREATE and ALTER PROFILE, and the
// password limits held at the real logon path (failed logons, lock, life and grace time,
// reuse) and SESSIONS_PER_USER; object grants with their cascade when revoked.
#include "ora/embedded/EmbeddedPasswordLimits.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
// The password limits' clock, moved by the test and put back after it.
struct MovableClock {
    QDateTime now = QDateTime::currentDateTime();
    MovableClock()
    {
        EmbeddedPasswordLimits::SetClock([this] { return now; });
    }
    ~MovableClock() { EmbeddedPasswordLimits::SetClock({}); }
    void Days(double d) { now = now.addMSecs(qint64(d * 86400000.0)); }
};

QString Status(const OraDatabasePtr& dba, const QString& user)
{
    return Rows(dba, QStringLiteral("SELECT account_status FROM DBA_USERS WHERE username = '%1'").arg(user)).value(0);
}

// A user with the profile who may log on.
void MakeUser(const OraDatabasePtr& system, const QString& user, const QString& password, const QString& profile)
{
    Rows(system, QStringLiteral("CREATE USER %1 IDENTIFIED BY %2 PROFILE %3").arg(user, password, profile));
    Rows(system, QStringLiteral("GRANT CREATE SESSION TO %1").arg(user));
}
} // namespace

TEST(EmbeddedProfileLimits, DefaultProfileHoldsSeventeenLimits)
{
    auto system = Logon("system/manager");
    const QStringList rows = Rows(system, "SELECT resource_name, resource_type, \"LIMIT\", common FROM DBA_PROFILES"
                                          " WHERE profile = 'DEFAULT' ORDER BY resource_name");
    EXPECT_EQ(rows.size(), 17);
    EXPECT_TRUE(rows.contains("PASSWORD_LIFE_TIME|PASSWORD|UNLIMITED|NO"));
    EXPECT_TRUE(rows.contains("INACTIVE_ACCOUNT_TIME|PASSWORD|UNLIMITED|NO"));
    EXPECT_TRUE(rows.contains("FAILED_LOGIN_ATTEMPTS|PASSWORD|10|NO"));
    EXPECT_TRUE(rows.contains("PRIVATE_SGA|KERNEL|UNLIMITED|NO"));

    // The profile manager's own query.
    system->Parameters().Add("profile", OraValue(QStringLiteral("DEFAULT")), OraParamDir::Input);
    EXPECT_EQ(Rows(system, "select resource_name, limit from dba_profiles where profile = :profile").size(), 17);

    Rows(system, "ALTER PROFILE default LIMIT FAILED_LOGIN_ATTEMPTS 4");
    EXPECT_EQ(Rows(system, "SELECT \"LIMIT\" FROM DBA_PROFILES WHERE profile = 'DEFAULT' AND resource_name IN"
                           " ('FAILED_LOGIN_ATTEMPTS', 'PASSWORD_LOCK_TIME') ORDER BY resource_name"),
              QStringList({"4", "1"}));
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM DBA_PROFILES").value(0), "17");
}

TEST(EmbeddedProfileLimits, CreateAndAlterKeepEveryLimit)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE PROFILE lock3 LIMIT\r\nFAILED_LOGIN_ATTEMPTS 3\r\nPASSWORD_LOCK_TIME 1/24\r\nPRIVATE_SGA 15K\r\n"
                 "PASSWORD_VERIFY_FUNCTION NULL\r\nSESSIONS_PER_USER UNLIMITED\r\nPASSWORD_GRACE_TIME 0\r\n");
    const QString sql = "SELECT resource_name, \"LIMIT\" FROM DBA_PROFILES WHERE profile = 'LOCK3' AND resource_name IN"
                        " ('FAILED_LOGIN_ATTEMPTS', 'PASSWORD_LOCK_TIME', 'PRIVATE_SGA', 'PASSWORD_VERIFY_FUNCTION', 'SESSIONS_PER_USER',"
                        " 'PASSWORD_GRACE_TIME', 'IDLE_TIME') ORDER BY resource_name";
    EXPECT_EQ(Rows(system, sql), QStringList({"FAILED_LOGIN_ATTEMPTS|3", "IDLE_TIME|DEFAULT", "PASSWORD_GRACE_TIME|0",
                                              "PASSWORD_LOCK_TIME|.0416", "PASSWORD_VERIFY_FUNCTION|NULL", "PRIVATE_SGA|15360",
                                              "SESSIONS_PER_USER|UNLIMITED"}));
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM DBA_PROFILES WHERE profile = 'LOCK3'").value(0), "17");

    // Only what ALTER names changes; DEFAULT gives a limit back to the DEFAULT profile.
    Rows(system, "ALTER PROFILE \"LOCK3\" LIMIT IDLE_TIME 30 FAILED_LOGIN_ATTEMPTS DEFAULT PASSWORD_LOCK_TIME 2.5");
    EXPECT_EQ(Rows(system, sql), QStringList({"FAILED_LOGIN_ATTEMPTS|DEFAULT", "IDLE_TIME|30", "PASSWORD_GRACE_TIME|0",
                                              "PASSWORD_LOCK_TIME|2.5", "PASSWORD_VERIFY_FUNCTION|NULL", "PRIVATE_SGA|15360",
                                              "SESSIONS_PER_USER|UNLIMITED"}));
}

TEST(EmbeddedProfileLimits, ProfileStatementsAreRefusedAsTheServerRefusesThem)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE PROFILE p1 LIMIT IDLE_TIME 5");
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"CREATE PROFILE p1 LIMIT IDLE_TIME 6", "ORA-02379: profile P1 already exists"},
        {"ALTER PROFILE nosuch LIMIT IDLE_TIME 6", "ORA-02380: profile NOSUCH does not exist"},
        {"ALTER PROFILE \"p1\" LIMIT IDLE_TIME 6", "ORA-02380: profile p1 does not exist"},
        {"CREATE PROFILE p2 LIMIT NO_SUCH_LIMIT 3", "ORA-02376: invalid or redundant resource"},
        {"ALTER PROFILE p1 LIMIT IDLE_TIME 3 IDLE_TIME 4", "ORA-02376: invalid or redundant resource"},
        {"CREATE PROFILE p2 LIMIT ;", "ORA-02376: invalid or redundant resource"},
        {"CREATE PROFILE p2 LIMIT SESSIONS_PER_USER abc", "ORA-02377: invalid profile limit SESSIONS_PER_USER"},
        {"CREATE PROFILE p2 LIMIT CPU_PER_CALL 1.5", "ORA-02377: invalid profile limit CPU_PER_CALL"},
        {"CREATE PROFILE p2 LIMIT CPU_PER_CALL 1/2", "ORA-02377: invalid profile limit CPU_PER_CALL"},
        {"ALTER PROFILE p1 LIMIT FAILED_LOGIN_ATTEMPTS 0", "ORA-02377: invalid profile limit FAILED_LOGIN_ATTEMPTS"},
        {"ALTER PROFILE p1 LIMIT SESSIONS_PER_USER -1", "ORA-02377: invalid profile limit SESSIONS_PER_USER"},
        {"ALTER PROFILE p1 LIMIT INACTIVE_ACCOUNT_TIME 14", "ORA-02377: invalid profile limit INACTIVE_ACCOUNT_TIME"},
        {"ALTER PROFILE p1 LIMIT IDLE_TIME 5K", "ORA-02377: invalid profile limit IDLE_TIME"},
        {"ALTER PROFILE default LIMIT IDLE_TIME DEFAULT", "ORA-02377: invalid profile limit IDLE_TIME"},
        {"ALTER PROFILE p1 LIMIT PASSWORD_VERIFY_FUNCTION my_check", "ORA-07443: function MY_CHECK not found"},
        {"ALTER PROFILE p1 LIMIT PASSWORD_LOCK_TIME 1/0", "ORA-01476: divisor is equal to zero"},
        {"DROP PROFILE default", "ORA-02381: cannot drop PUBLIC_DEFAULT profile"},
    };
    for (const auto& c : cases) {
        QString text;
        ErrorCode([&] { Rows(system, QString::fromLatin1(c.sql)); }, &text);
        EXPECT_EQ(text, QString::fromLatin1(c.error)) << c.sql;
    }
    // A refused ALTER changes nothing, not even the limits before the bad one.
    ErrorCode([&] { Rows(system, "ALTER PROFILE p1 LIMIT IDLE_TIME 9 CPU_PER_CALL 1.5"); });
    EXPECT_EQ(Rows(system, "SELECT \"LIMIT\" FROM DBA_PROFILES WHERE profile = 'P1' AND resource_name = 'IDLE_TIME'"), QStringList{"5"});
    auto demo = Logon();
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "ALTER PROFILE p1 LIMIT IDLE_TIME 3"); }), 1031);
}

TEST(EmbeddedProfileLimits, FailedLogonsLockTheAccountForTheLockTime)
{
    MovableClock clock;
    auto system = Logon("system/manager");
    Rows(system, "CREATE PROFILE lock2 LIMIT FAILED_LOGIN_ATTEMPTS 2 PASSWORD_LOCK_TIME 1");
    MakeUser(system, "appuser", "right1", "lock2");

    // A good logon between two failures starts the count again.
    EXPECT_EQ(ErrorCode([] { Logon("appuser/wrong"); }), 1017);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }), 0);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/wrong"); }), 1017);
    EXPECT_EQ(Status(system, "APPUSER"), "OPEN");
    EXPECT_EQ(ErrorCode([] { Logon("appuser/wrong"); }), 1017);
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }, &text), 28000);
    EXPECT_EQ(text, "ORA-28000: The account is locked.");
    EXPECT_EQ(Status(system, "APPUSER"), "LOCKED(TIMED)");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM DBA_USERS WHERE username = 'APPUSER' AND lock_date IS NOT NULL").value(0), "1");

    clock.Days(0.99);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }), 28000);
    clock.Days(0.02);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }), 0);
    EXPECT_EQ(Status(system, "APPUSER"), "OPEN");

    // A lock that ACCOUNT LOCK set is no timed one and holds until ACCOUNT UNLOCK.
    Rows(system, "ALTER USER appuser ACCOUNT LOCK");
    EXPECT_EQ(Status(system, "APPUSER"), "LOCKED");
    clock.Days(30);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }), 28000);
    Rows(system, "ALTER USER appuser ACCOUNT UNLOCK");
    EXPECT_EQ(ErrorCode([] { Logon("appuser/right1"); }), 0);
}

TEST(EmbeddedProfileLimits, AnOldPasswordWarnsInItsGraceTimeThenExpires)
{
    MovableClock clock;
    auto system = Logon("system/manager");
    Rows(system, "CREATE PROFILE aging LIMIT PASSWORD_LIFE_TIME 30 PASSWORD_GRACE_TIME 5");
    MakeUser(system, "ager", "first1", "aging");
    auto session = OraSession::Create();
    session->OpenDatabase("DEMO", "ager/first1");
    EXPECT_EQ(session->LastServerErr(), 0);

    clock.Days(31);
    auto inGrace = OraSession::Create();
    auto db = inGrace->OpenDatabase("DEMO", "ager/first1");
    EXPECT_EQ(inGrace->LastServerErrText(), "ORA-28002: the password will expire within 5 days");
    EXPECT_EQ(db->LastServerErr(), 28002);
    EXPECT_EQ(Rows(db, "SELECT 1 FROM dual"), QStringList{"1"});
    EXPECT_EQ(db->LastServerErr(), 0);
    EXPECT_EQ(Status(system, "AGER"), "EXPIRED(GRACE)");

    clock.Days(5);
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("ager/first1"); }, &text), 28001);
    EXPECT_EQ(text, "ORA-28001: the password has expired");
    EXPECT_EQ(Status(system, "AGER"), "EXPIRED");

    // A new password starts the life time again.
    OraSession::Create()->ChangePassword("DEMO", "ager", "first1", "second2");
    auto renewed = OraSession::Create();
    renewed->OpenDatabase("DEMO", "ager/second2");
    EXPECT_EQ(renewed->LastServerErr(), 0);
    EXPECT_EQ(Status(system, "AGER"), "OPEN");
}

TEST(EmbeddedProfileLimits, AUsedPasswordComesBackOnlyAsTheReuseLimitsAllow)
{
    MovableClock clock;
    auto system = Logon("system/manager");
    Rows(system, "CREATE PROFILE reuse LIMIT PASSWORD_REUSE_TIME 10 PASSWORD_REUSE_MAX 2");
    MakeUser(system, "reuser", "pw_a", "reuse");
    QString text;
    EXPECT_EQ(ErrorCode([&] { Rows(system, "ALTER USER reuser IDENTIFIED BY pw_a"); }, &text), 28007);
    EXPECT_EQ(text, "ORA-28007: the password cannot be reused");
    Rows(system, "ALTER USER reuser IDENTIFIED BY pw_b");
    clock.Days(11);
    // Ten days are over, but only one change since pw_a.
    EXPECT_EQ(ErrorCode([&] { Rows(system, "ALTER USER reuser IDENTIFIED BY pw_a"); }), 28007);
    Rows(system, "ALTER USER reuser IDENTIFIED BY pw_c");
    Rows(system, "ALTER USER reuser IDENTIFIED BY pw_a");
    EXPECT_EQ(ErrorCode([] { Logon("reuser/pw_a"); }), 0);
    // The logon's own password change is held to the same limits.
    EXPECT_EQ(ErrorCode([] { OraSession::Create()->ChangePassword("DEMO", "reuser", "pw_a", "pw_c"); }), 28007);

    // Only one of the two set: a password never comes back.
    Rows(system, "ALTER PROFILE reuse LIMIT PASSWORD_REUSE_MAX UNLIMITED");
    clock.Days(400);
    EXPECT_EQ(ErrorCode([&] { Rows(system, "ALTER USER reuser IDENTIFIED BY pw_b"); }), 28007);
    // Neither set (the DEFAULT profile): any password again, the same one too.
    Rows(system, "ALTER USER demo IDENTIFIED BY demo");
    EXPECT_EQ(ErrorCode([] { Logon("demo/demo"); }), 0);
}

TEST(EmbeddedProfileLimits, SessionsPerUserHoldWhileResourceLimitIsOn)
{
    auto system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT value, type, issys_modifiable FROM V$PARAMETER WHERE name = 'resource_limit'"),
              QStringList{"FALSE|1|IMMEDIATE"});
    Rows(system, "CREATE PROFILE single LIMIT SESSIONS_PER_USER 1");
    MakeUser(system, "solo", "solo1", "single");
    auto first = Logon("solo/solo1");
    auto second = Logon("solo/solo1"); // not enforced yet, as on the server

    Rows(system, "ALTER SYSTEM SET resource_limit = TRUE");
    second.reset();
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("solo/solo1"); }, &text), 2391);
    EXPECT_EQ(text, "ORA-02391: exceeded simultaneous SESSIONS_PER_USER limit");
    first.reset();
    EXPECT_EQ(ErrorCode([] { Logon("solo/solo1"); }), 0);
}

TEST(EmbeddedObjectGrants, RolesPublicAndTheCascadeOfARevoke)
{
    auto system = Logon("system/manager");
    MakeUser(system, "u1", "p1", "DEFAULT");
    MakeUser(system, "u2", "p2", "DEFAULT");
    Rows(system, "CREATE ROLE readers");
    auto demo = Logon();
    Rows(demo, "GRANT SELECT, UPDATE ON employees TO u1 WITH GRANT OPTION");
    auto u1 = Logon("u1/p1");
    Rows(u1, "GRANT SELECT ON demo.employees TO u2 WITH GRANT OPTION");
    Rows(u1, "GRANT UPDATE ON demo.employees TO readers");
    Rows(u1, "GRANT SELECT ON demo.employees TO \"PUBLIC\"");
    auto u2 = Logon("u2/p2");
    Rows(u2, "GRANT SELECT ON demo.employees TO readers");
    const QString sql = "SELECT grantor, grantee, privilege, grantable FROM DBA_TAB_PRIVS WHERE owner = 'DEMO'"
                        " AND table_name = 'EMPLOYEES' ORDER BY 1, 2, 3";
    EXPECT_EQ(Rows(system, sql), QStringList({"DEMO|U1|SELECT|YES", "DEMO|U1|UPDATE|YES", "U1|PUBLIC|SELECT|NO",
                                              "U1|READERS|UPDATE|NO", "U1|U2|SELECT|YES", "U2|READERS|SELECT|NO"}));

    const struct {
        const char* sql;
        int code;
    } refused[] = {
        {"GRANT SELECT ON departments TO readers WITH GRANT OPTION", 1926},
        {"GRANT SELECT ON departments TO public WITH GRANT OPTION", 1926},
        {"GRANT SELECT ON departments TO nobody_here", 1917},
        {"GRANT READ ON DIRECTORY data_dir TO u1", 942},
        {"REVOKE READ ON DIRECTORY \"DATA_DIR\" FROM u1", 942},
    };
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCode([&] { Rows(demo, QString::fromLatin1(r.sql)); }), r.code) << r.sql;

    // Taking SELECT from U1 takes what U1 passed on with it, and what U2 passed on in turn;
    // U1's UPDATE and what came of it stay.
    Rows(demo, "REVOKE SELECT ON employees FROM u1");
    EXPECT_EQ(Rows(system, sql), QStringList({"DEMO|U1|UPDATE|YES", "U1|READERS|UPDATE|NO"}));

    // A DBA takes back what the owner granted; anyone else only what it granted itself.
    EXPECT_EQ(ErrorCode([&] { Rows(u1, "REVOKE UPDATE ON demo.employees FROM u1"); }), 1749);
    auto u2again = Logon("u2/p2");
    EXPECT_EQ(ErrorCode([&] { Rows(u2again, "REVOKE UPDATE ON demo.employees FROM readers"); }), 1927);
    Rows(system, "REVOKE UPDATE ON demo.employees FROM u1");
    EXPECT_EQ(Rows(system, sql), QStringList());
}
