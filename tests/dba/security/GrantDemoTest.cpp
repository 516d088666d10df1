// The Role, System and Quota tabs on the demo instance: what their statements make, read back
// from DBA_ROLE_PRIVS, DBA_SYS_PRIVS and DBA_TS_QUOTAS, and the Script tab of what they made.
#include "dba/security/AppliedEditor.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/ucGrantList.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserQuota.h"
#include "GrantTabDriving.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class GrantsOnTheDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGrantPanels();
        system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\" DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP");
        u = new ucUser(&window);
        u->SetDatabase(system);
        u->InitObject("USER", "EDIT");
        Settled(u);
        window.resize(1200, 700);
        ASSERT_TRUE(u->SelectName("APPUSER"));
        Settled(u);
    }
    void TearDown() override
    {
        for (const char* k : {"Role", "System", "Consumer", "Quota"})
            TabPanels::Register(k, nullptr);
    }
    ucGrantList* Tab(const QString& key)
    {
        u->SelectTab(key);
        Settled(u);
        return dynamic_cast<ucGrantList*>(u->Panels()->Panel(key));
    }
    static void Grant(ucGrantList* p, const QString& name, bool admin, bool deflt)
    {
        EXPECT_TRUE(GrantEntry(p, name, admin, deflt)) << qPrintable(name);
    }
    QStringList Read(const QString& sql) { return Rows(system, sql); }
    void Apply()
    {
        Applied(u);
        EXPECT_EQ(dialogs.Last().text, "Command Success") << qPrintable(u->ScriptText());
    }
    RecordingDialogs dialogs;
    QWidget window;
    OraDatabasePtr system = Logon("system/manager");
    ucUser* u = nullptr;
};
} // namespace

TEST_F(GrantsOnTheDemo, RolesTheirOptionsAndDefaultsReadBackAndTheUserLogsOn)
{
    ucGrantList* roles = Tab("Role");
    ASSERT_NE(roles, nullptr);
    EXPECT_TRUE(roles->Model().Rows().isEmpty());
    Grant(roles, "CONNECT", false, true);
    Grant(roles, "RESOURCE", true, false);
    u->ShowSQL();
    EXPECT_EQ(u->ScriptText(), "\r\n-- Granted Roles\r\n"
                               "GRANT \"CONNECT\" TO \"APPUSER\" ;\r\n"
                               "GRANT \"RESOURCE\" TO \"APPUSER\" WITH ADMIN OPTION;\r\n"
                               "ALTER USER \"APPUSER\" DEFAULT ROLE ALL EXCEPT \"RESOURCE\";\r\n");
    Apply();
    const QString privs = "select granted_role, admin_option, default_role from dba_role_privs where grantee = 'APPUSER' order by 1";
    EXPECT_EQ(Read(privs), QStringList({"CONNECT|NO|YES", "RESOURCE|YES|NO"}));
    // reloaded from the server: nothing left to apply
    roles = Tab("Role");
    EXPECT_TRUE(roles->GetSQL("APPUSER").IsEmpty());
    // the default roles are the session's roles at logon
    OraDatabasePtr app;
    EXPECT_EQ(ErrorCode([&] { app = Logon("appuser/Apple5Tree"); }), 0);
    if (app)
        EXPECT_EQ(Rows(app, "select role from session_roles order by 1"), QStringList({"CONNECT"}));

    // the option switched off: revoked, granted again, and kept off the default roles
    const int resource = [&] {
        for (int i = 0; i < roles->Model().Rows().size(); ++i)
            if (roles->Model().Rows()[i].name == "RESOURCE")
                return i;
        return -1;
    }();
    ASSERT_GE(resource, 0);
    roles->vbGrid->selectRow(roles->Model().Shown().indexOf(resource));
    roles->chkAdmin->setChecked(true);
    roles->chkAdmin->click();
    Apply();
    EXPECT_EQ(Read(privs), QStringList({"CONNECT|NO|YES", "RESOURCE|NO|NO"}));
}

// A user whose default roles are NONE gets a role granted as a non-default one: the tab's
// Default cell is still what the server ends with.
TEST_F(GrantsOnTheDemo, ARoleAddedAsDefaultIsOneAfterwardsWhateverTheUsersDefaultRoles)
{
    system->ExecuteSQL("GRANT CONNECT TO APPUSER");
    system->ExecuteSQL("ALTER USER APPUSER DEFAULT ROLE NONE");
    ucGrantList* roles = Tab("Role");
    ASSERT_NE(roles, nullptr);
    Grant(roles, "RESOURCE", false, true);
    Apply();
    EXPECT_EQ(Read("select granted_role, default_role from dba_role_privs where grantee = 'APPUSER' order by 1"),
              QStringList({"CONNECT|NO", "RESOURCE|YES"}));
}

TEST_F(GrantsOnTheDemo, SystemPrivilegesAndQuotasReadBackAndTheScriptShowsThem)
{
    ucGrantList* sys = Tab("System");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->Model().Available().contains("CREATE VIEW")) << qPrintable(dialogs.shown.isEmpty() ? "" : dialogs.Last().text);
    Grant(sys, "CREATE VIEW", false, false);
    Grant(sys, "CREATE SESSION", true, false);
    Apply();
    EXPECT_EQ(Read("select privilege, admin_option from dba_sys_privs where grantee = 'APPUSER' order by 1"),
              QStringList({"CREATE SESSION|YES", "CREATE VIEW|NO"}));

    u->SelectTab("Quota");

    Settled(u);
    auto* quota = dynamic_cast<ucUserQuota*>(u->Panels()->Panel("Quota"));
    ASSERT_NE(quota, nullptr);
    const int users = quota->RowOf("USERS");
    ASSERT_GT(users, 0);
    EXPECT_TRUE(TypeQuota(quota, "USERS", "10M"));
    Apply();
    const QString quotas = "select tablespace_name, max_bytes from dba_ts_quotas where username = 'APPUSER' order by 1";
    EXPECT_EQ(Read(quotas), QStringList({"USERS|10485760"}));
    // reloaded: 10M as it was typed, nothing changed
    u->SelectTab("Quota");
    Settled(u);
    EXPECT_EQ(quota->vbGrid->TextMatrix(users, 3), "10M");
    EXPECT_TRUE(quota->GetSQL("APPUSER").IsEmpty());

    // unlimited, then unchecked again: QUOTA 0 takes the quota away
    GridView* v = quota->vbGrid->vbGrid();
    const auto unlimited = [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(users - 1, 1)).center()); };
    unlimited();
    Apply();
    EXPECT_EQ(Read(quotas), QStringList({"USERS|-1"}));
    u->SelectTab("Quota");
    Settled(u);
    unlimited();
    Apply();
    EXPECT_EQ(Read(quotas), QStringList());
    u->SelectTab("Quota");
    Settled(u);
    EXPECT_TRUE(TypeQuota(quota, "USERS", "10M"));
    Apply();

    // a privilege taken back
    sys = Tab("System");
    sys->vbGrid->selectRow(0);
    ASSERT_EQ(sys->vbGrid->model()->index(0, 0).data().toString(), "CREATE SESSION");
    sys->cmdRemove->click();
    Apply();
    EXPECT_EQ(Read("select privilege from dba_sys_privs where grantee = 'APPUSER'"), QStringList({"CREATE VIEW"}));

    u->SelectTab("Script");

    Settled(u);
    const QString script = u->rtScript->Text();
    EXPECT_TRUE(script.contains("GRANT CREATE VIEW TO \"APPUSER\" ;\r\n")) << qPrintable(script);
    EXPECT_TRUE(script.contains("QUOTA 10240K ON \"USERS\" ")) << qPrintable(script);
    EXPECT_FALSE(script.contains("ORA-")) << qPrintable(script);
}
