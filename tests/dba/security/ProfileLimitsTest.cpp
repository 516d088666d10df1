// The profile limits apart from the pages: a load from DBA_PROFILES rows, the check-box groups,
// the reset, the CREATE and ALTER PROFILE texts; and the assigned users' rows and removal
// statements per mode.
#include "dba/security/AssignedUsers.h"
#include "dba/security/ProfileLimits.h"

#include <gtest/gtest.h>

namespace {
// A profile as DBA_PROFILES gives it, with one resource the manager does not know.
QVector<QStringList> LockProfile()
{
    return {{"COMPOSITE_LIMIT", "DEFAULT"},         {"SESSIONS_PER_USER", "2"},          {"CPU_PER_SESSION", "DEFAULT"},
            {"CPU_PER_CALL", "DEFAULT"},            {"LOGICAL_READS_PER_SESSION", "DEFAULT"}, {"LOGICAL_READS_PER_CALL", "DEFAULT"},
            {"IDLE_TIME", "30"},                    {"CONNECT_TIME", "DEFAULT"},         {"PRIVATE_SGA", "DEFAULT"},
            {"FAILED_LOGIN_ATTEMPTS", "3"},         {"PASSWORD_LIFE_TIME", "UNLIMITED"}, {"PASSWORD_REUSE_TIME", "UNLIMITED"},
            {"PASSWORD_REUSE_MAX", "2"},            {"PASSWORD_VERIFY_FUNCTION", "NULL"}, {"PASSWORD_LOCK_TIME", "DEFAULT"},
            {"PASSWORD_GRACE_TIME", "UNLIMITED"},   {"INACTIVE_ACCOUNT_TIME", "DEFAULT"}, {"password_lock_time", "99"}};
}
} // namespace

TEST(ProfileLimitsModel, AProfileLoadsItsKnownRowsAndSetsTheGroupsFromThem)
{
    ProfileLimits l;
    l.Load(LockProfile());
    EXPECT_EQ(l.Text(ProfileLimits::IndexOf("SESSIONS_PER_USER")), "2");
    EXPECT_EQ(l.Text(ProfileLimits::IndexOf("PASSWORD_LOCK_TIME")), "DEFAULT"); // the lower-case name is another resource
    EXPECT_EQ(ProfileLimits::IndexOf("INACTIVE_ACCOUNT_TIME"), -1);
    // DEFAULT counts as on; a group at its off values stays off, its boxes disabled
    EXPECT_TRUE(l.Checked(ProfileLimits::Lock));
    EXPECT_TRUE(l.Checked(ProfileLimits::Keep));
    EXPECT_FALSE(l.Checked(ProfileLimits::Expire));
    EXPECT_FALSE(l.Checked(ProfileLimits::Enforce));
    EXPECT_FALSE(l.Enabled(ProfileLimits::IndexOf("PASSWORD_LIFE_TIME")));
    EXPECT_TRUE(l.Enabled(ProfileLimits::IndexOf("PASSWORD_REUSE_TIME")));
    EXPECT_TRUE(l.Enabled(ProfileLimits::IndexOf("IDLE_TIME")));
    // a load never makes a change, and the unknown resource is never written
    EXPECT_EQ(l.BuildProfileSQL("LOCK3", false), "");
    EXPECT_FALSE(l.BuildProfileSQL("LOCK3", true).contains("INACTIVE"));

    // a profile the dictionary does not hold loads as the reset state
    l.Load({});
    ProfileLimits reset;
    reset.Reset();
    for (int i = 0; i < ProfileLimits::kCount; ++i) {
        EXPECT_EQ(l.Text(i), reset.Text(i));
        EXPECT_EQ(l.Remembered(i), reset.Remembered(i));
    }
}

TEST(ProfileLimitsModel, ResetPutsEveryBoxUnlimitedAndTheGroupsOff)
{
    ProfileLimits l;
    EXPECT_EQ(l.Text(0), ""); // empty until the first reset, the function NULL
    EXPECT_EQ(l.Text(ProfileLimits::IndexOf("PASSWORD_VERIFY_FUNCTION")), "NULL");
    l.Load(LockProfile());
    l.SetText(0, "5000000");
    l.Reset();
    for (int i = 0; i < ProfileLimits::kCount; ++i) {
        const QString off = i == ProfileLimits::IndexOf("PASSWORD_VERIFY_FUNCTION") ? "NULL" : "UNLIMITED";
        EXPECT_EQ(l.Text(i), off) << ProfileLimits::At(i).name;
        EXPECT_EQ(l.Remembered(i), off);
        EXPECT_EQ(l.Enabled(i), ProfileLimits::At(i).group == ProfileLimits::NoGroup) << ProfileLimits::At(i).name;
    }
    for (int g = 0; g < ProfileLimits::kGroups; ++g)
        EXPECT_FALSE(l.Checked(g));
}

TEST(ProfileLimitsModel, CheckBoxesGovernTheirGroupAndUncheckingWritesTheOffValues)
{
    struct Case {
        int group;
        QVector<QStringList> loaded;
        QString altered; // after the group is unchecked
    } cases[] = {
        {ProfileLimits::Keep, {{"PASSWORD_REUSE_MAX", "2"}},
         "ALTER PROFILE \"P\" LIMIT \r\nPASSWORD_REUSE_MAX UNLIMITED\r\n"},
        {ProfileLimits::Keep, {{"PASSWORD_REUSE_MAX", "2"}, {"PASSWORD_REUSE_TIME", "30"}},
         "ALTER PROFILE \"P\" LIMIT \r\nPASSWORD_REUSE_TIME UNLIMITED\r\nPASSWORD_REUSE_MAX UNLIMITED\r\n"},
        {ProfileLimits::Enforce, {{"PASSWORD_VERIFY_FUNCTION", "DEFAULT"}},
         "ALTER PROFILE \"P\" LIMIT \r\nPASSWORD_VERIFY_FUNCTION NULL\r\n"},
        {ProfileLimits::Expire, {{"PASSWORD_GRACE_TIME", "7"}},
         "ALTER PROFILE \"P\" LIMIT \r\nPASSWORD_GRACE_TIME UNLIMITED\r\n"},
        {ProfileLimits::Lock, {{"FAILED_LOGIN_ATTEMPTS", "DEFAULT"}, {"PASSWORD_LOCK_TIME", "1"}},
         "ALTER PROFILE \"P\" LIMIT \r\nFAILED_LOGIN_ATTEMPTS UNLIMITED\r\nPASSWORD_LOCK_TIME UNLIMITED\r\n"},
    };
    for (const Case& c : cases) {
        ProfileLimits l;
        l.Load(c.loaded);
        ASSERT_TRUE(l.Checked(c.group)) << c.altered.toStdString();
        l.SetChecked(c.group, false);
        for (int i : ProfileLimits::Governed(c.group))
            EXPECT_FALSE(l.Enabled(i));
        EXPECT_EQ(l.BuildProfileSQL("P", false), c.altered);
        // checked again, the boxes are editable and keep the off values
        l.SetChecked(c.group, true);
        for (int i : ProfileLimits::Governed(c.group)) {
            EXPECT_TRUE(l.Enabled(i));
            EXPECT_EQ(l.Text(i), ProfileLimits::OffValue(c.group));
        }
    }
}

TEST(ProfileLimitsModel, CreateWritesAllSixteenAndAlterOnlyWhatDiffersByCase)
{
    ProfileLimits l;
    l.Reset();
    l.SetText(ProfileLimits::IndexOf("IDLE_TIME"), "");
    l.SetChecked(ProfileLimits::Lock, true);
    l.SetText(ProfileLimits::IndexOf("FAILED_LOGIN_ATTEMPTS"), "3");
    EXPECT_EQ(l.BuildProfileSQL("LOCK3", true),
              "CREATE PROFILE \"LOCK3\" LIMIT \r\n"
              "COMPOSITE_LIMIT UNLIMITED\r\nSESSIONS_PER_USER UNLIMITED\r\nCPU_PER_SESSION UNLIMITED\r\nCPU_PER_CALL UNLIMITED\r\n"
              "LOGICAL_READS_PER_SESSION UNLIMITED\r\nLOGICAL_READS_PER_CALL UNLIMITED\r\nIDLE_TIME \r\nCONNECT_TIME UNLIMITED\r\n"
              "PRIVATE_SGA UNLIMITED\r\nFAILED_LOGIN_ATTEMPTS 3\r\nPASSWORD_LIFE_TIME UNLIMITED\r\nPASSWORD_REUSE_TIME UNLIMITED\r\n"
              "PASSWORD_REUSE_MAX UNLIMITED\r\nPASSWORD_VERIFY_FUNCTION NULL\r\nPASSWORD_LOCK_TIME UNLIMITED\r\n"
              "PASSWORD_GRACE_TIME UNLIMITED\r\n");

    l.Load(LockProfile());
    l.SetText(ProfileLimits::IndexOf("PRIVATE_SGA"), "unlimited"); // another text than the remembered DEFAULT
    l.SetText(ProfileLimits::IndexOf("SESSIONS_PER_USER"), "1");
    l.SetText(ProfileLimits::IndexOf("IDLE_TIME"), "30"); // as loaded: no change
    EXPECT_EQ(l.BuildProfileSQL("lower_p", false), "ALTER PROFILE \"lower_p\" LIMIT \r\nSESSIONS_PER_USER 1\r\nPRIVATE_SGA unlimited\r\n");
}

TEST(AssignedUsersModel, RowsCarryTheAccountStateIconAndTheColumnsOfTheirMode)
{
    const QStringList fields{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "LOCK_DATE", "EXPIRY_DATE", "CREATED"};
    const struct {
        const char *status, *icon;
    } states[] = {{"EXPIRED(GRACE) & LOCKED", "USEREL"}, {"LOCKED(TIMED)", "USERL"}, {"EXPIRED(GRACE)", "USERE"}, {"OPEN", "USER"}};
    for (const auto& s : states) {
        const auto rows = AssignedUsers::Rows(false, fields, {{"APPUSER", s.status, "USERS", "TEMP", "", "", "2026-12-20"}});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].icon, s.icon) << s.status;
        EXPECT_EQ(rows[0].cells, QStringList({"APPUSER", s.status, "USERS", "TEMP", "", "", "2026-12-20", "APPUSER"}));
    }
    // role mode: the grant's options between the name and the status, read by name
    const auto role = AssignedUsers::Rows(true, {"username", "admin_option", "default_role", "ACCOUNT_STATUS"}, {{"SCOTT", "NO", "YES", "OPEN"}});
    EXPECT_EQ(role[0].cells.mid(0, 4), QStringList({"SCOTT", "NO", "YES", "OPEN"}));
    EXPECT_EQ(AssignedUsers::Columns(true).mid(0, 4), QStringList({"Username", "Admin Option", "Default Role", "Status"}));
    EXPECT_EQ(AssignedUsers::Columns(false).size(), 8);
    EXPECT_EQ(AssignedUsers::Columns(false).last(), "Tag");
}

TEST(AssignedUsersModel, RemovalStatementsPerMode)
{
    EXPECT_TRUE(AssignedUsers::IsRole("ROLE"));
    EXPECT_FALSE(AssignedUsers::IsRole("role"));
    EXPECT_FALSE(AssignedUsers::IsRole("PROFILE"));
    EXPECT_EQ(AssignedUsers::RemovalScript(false, "LOCK3", {"APPUSER", "SCOTT", "Mixed"}),
              "ALTER USER \"APPUSER\" PROFILE \"DEFAULT\";\r\nALTER USER \"SCOTT\" PROFILE \"DEFAULT\";\r\n"
              "ALTER USER \"Mixed\" PROFILE \"DEFAULT\";\r\n");
    EXPECT_EQ(AssignedUsers::RemovalScript(true, "App Reader", {"APPUSER"}), "REVOKE \"App Reader\" FROM \"APPUSER\";\r\n");
    EXPECT_EQ(AssignedUsers::RemovalScript(true, "R", {}), "");
    EXPECT_EQ(AssignedUsers::RemovalLabel("LOCK3"), "Revoke the selected users from LOCK3");
}
