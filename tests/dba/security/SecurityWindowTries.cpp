// The User Security window as a new user meets it, on DEMO: as SYSTEM, Database Security with
// its icons, the detailed list grouped by Status, a search; a new user APPUSER made in the
// Create User window (Show SQL masked) who cannot log on without CREATE SESSION; SCOTT locked,
// his icon changing and his logon refused; a role by password, then None; the Roles and
// Profiles tabs clicked while an Apply waits for the session. The pictures are
// kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "dba/security/AppliedEditor.h"
#include "common/ImageLists.h"
#include "common/ProgramState.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/ObjectGrantModel.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmGrant.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucProfile.h"
#include "dba/security/ucRoleDetails.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserObjects.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"
#include "controls/editor/rtCM.h"
#include "schema/LookupCombo.h"
#include "schema/frmCreateUser.h"
#include "schema/batch/BatchDialogs.h"
#include "GrantTabDriving.h"
#include "controls/editor/rtCM.h"
#include "SecurityWindowTry.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QListWidget>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

class SecurityWindowTries : public SecurityWindowTry {
protected:
    // Runs fill on the Create window once it is up, then presses Create and closes it.
    void InCreateWindow(ucUser* manager, const QString& key, const std::function<void(ucUser*)>& fill, const QString& shot)
    {
        bool done = false;
        ModalAnswer answer([&](QWidget* w) {
            auto* create = qobject_cast<frmCreateUser*>(w);
            if (!create || done)
                return;
            done = true;
            auto* u = static_cast<ucUser*>(create->ucUser1->Widget());
            // "New As" loads the template's settings first; the window is greyed until then
            Settled(u);
            fill(u);
            Pump(100);
            PictureFolder::Shot(*create, QString(shot).replace(".png", "_page.png"));
            u->ShowSQL();
            Pump(200);
            PictureFolder::Shot(*create, shot);
            std::printf("%s: %s\n", qPrintable(shot), qPrintable(u->ScriptText()));
            u->cmdCreate->click();
            Settled(u);
            Pump(100);
            create->close();
        });
        manager->tbUsers->Button(key)->click();
        Pump(200);
    }
};

TEST_F(SecurityWindowTries, AsANewUser)
{
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    PictureFolder::Shot(*frame, "security_1_users.png");
    const int scott = [&] {
        for (int r = 1; r <= users->lvUsers->rows(); ++r)
            if (users->lvUsers->TextMatrix(r, 1) == "SCOTT")
                return r;
        return 0;
    }();
    ASSERT_GT(scott, 0);
    std::printf("SCOTT's icon: %s\n", qPrintable(users->lvUsers->RowTag(scott)));

    users->ToolbarClick("switch");

    Settled(users);
    users->GroupBy(2);
    Pump(200);
    PictureFolder::Shot(*frame, "security_2_detailed_by_status.png");
    dialogs.Answer(QString("SC"));
    users->ToolbarClick("search");
    Settled(users);
    Pump(200);
    PictureFolder::Shot(*frame, "security_3_search.png");
    EXPECT_EQ(users->lvUsers->rows(), 1);
    // the reload lays the columns out anew: Status shows again, ungrouped
    EXPECT_TRUE(users->lvUsers->ColumnVisible(2));
    EXPECT_EQ(users->lvUsers->GetGroupedColumns(), "");
    users->ToolbarClick("switch");

    Settled(users);
    InCreateWindow(users, "new", [](ucUser* u) {
        u->General->txtUsername->setText("APPUSER");
        u->General->txtPassword->setText("Apple5Tree");
        u->General->txtPassword2->setText("Apple5Tree");
    }, "security_4_create_user.png");
    PictureFolder::Shot(*frame, "security_5_after_create.png");
    QString text;
    const int code = ErrorCode([] { Logon("appuser/Apple5Tree"); }, &text);
    std::printf("APPUSER logon: %d %s\n", code, qPrintable(text));
    EXPECT_EQ(code, 1045);

    ASSERT_TRUE(users->SelectName("SCOTT"));

    Settled(users);
    users->General->optLock->setChecked(true);
    PictureFolder::Shot(*frame, "security_6a_scott.png");
    users->ShowSQL();
    PictureFolder::Shot(*frame, "security_6_lock_scott.png");
    Applied(users);
    Pump(200);
    int row = 0;
    for (int r = 1; r <= users->lvUsers->rows(); ++r)
        if (users->lvUsers->TextMatrix(r, 1) == "SCOTT")
            row = r;
    std::printf("SCOTT's icon after the lock: %s\n", qPrintable(users->lvUsers->RowTag(row)));
    EXPECT_EQ(users->lvUsers->RowTag(row).left(5), "USERE");
    EXPECT_TRUE(users->lvUsers->RowTag(row).endsWith("L"));
    PictureFolder::Shot(*frame, "security_7_scott_locked.png");
    EXPECT_EQ(ErrorCode([] { Logon("scott/tiger"); }, &text), 28000) << qPrintable(text);

    w->TabClick("roles");

    Settled(w);
    ucUser* roles = w->RoleManager();
    ASSERT_NE(roles, nullptr);
    Pump(200);
    InCreateWindow(roles, "new", [](ucUser* u) {
        u->ucRoleDetails1->txtUsername->setText("GUARDED");
        u->ucRoleDetails1->optPassword->setChecked(true);
        u->ucRoleDetails1->txtPassword->setText("Gate9");
        u->ucRoleDetails1->txtPassword2->setText("Gate9");
    }, "security_8_create_role.png");
    ASSERT_TRUE(roles->SelectName("GUARDED"));
    Settled(roles);
    EXPECT_TRUE(roles->ucRoleDetails1->optPassword->isChecked());
    roles->ucRoleDetails1->optNone->setChecked(true);
    roles->ShowSQL();
    EXPECT_EQ(roles->ScriptText(), "ALTER ROLE \"GUARDED\" NOT IDENTIFIED;\r\n");
    PictureFolder::Shot(*frame, "security_9_role_none.png");
    Applied(roles);
    EXPECT_EQ(Rows(Logon("system/manager"), "select password_required from dba_roles where role = 'GUARDED'"), QStringList{"NO"});
    PictureFolder::Shot(*frame, "security_10_roles.png");
    // the same in a small main window
    frame->resize(800, 560);
    Pump(300);
    PictureFolder::Shot(*frame, "security_12_roles_small.png");
    w->close();
}


// The grant, quota and script tabs as a new user meets them: as SYSTEM on APPUSER, roles
// CONNECT (default) and RESOURCE (admin, not default), then CREATE VIEW and 10M on USERS;
// APPUSER logs on; the consumer groups the demo cannot have; the DDL script; and New As
// APPUSER gives APPUSER2 the same grants and quota.
TEST_F(SecurityWindowTries, GrantsQuotasAndTheScriptAsANewUser)
{
    OraDatabasePtr system = Logon("system/manager");
    system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\" DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP");
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    ASSERT_TRUE(users->SelectName("APPUSER"));
    Settled(users);

    users->SelectTab("Role");

    Settled(users);
    auto* roles = dynamic_cast<ucGrantList*>(users->Panels()->Panel("Role"));
    ASSERT_NE(roles, nullptr);
    EXPECT_TRUE(GrantEntry(roles, "CONNECT", false, true));
    EXPECT_TRUE(GrantEntry(roles, "RESOURCE", true, false));
    Pump(100);
    PictureFolder::Shot(*frame, "grants_1_roles.png");
    users->ShowSQL();
    Pump(100);
    PictureFolder::Shot(*frame, "grants_2_roles_sql.png");
    std::printf("roles: %s\n", qPrintable(users->ScriptText()));
    Applied(users);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("appuser/Apple5Tree"); }, &text), 0) << qPrintable(text);

    users->SelectTab("System");

    Settled(users);
    auto* sys = dynamic_cast<ucGrantList*>(users->Panels()->Panel("System"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(GrantEntry(sys, "CREATE VIEW", false, false));
    Pump(100);
    PictureFolder::Shot(*frame, "grants_3_system.png");
    Applied(users);
    EXPECT_EQ(dialogs.Last().text, "Command Success");

    users->SelectTab("Quota");

    Settled(users);
    auto* quota = dynamic_cast<ucUserQuota*>(users->Panels()->Panel("Quota"));
    ASSERT_NE(quota, nullptr);
    EXPECT_TRUE(TypeQuota(quota, "USERS", "10M"));
    Pump(100);
    PictureFolder::Shot(*frame, "grants_4_quota.png");
    Applied(users);
    EXPECT_EQ(dialogs.Last().text, "Command Success");

    users->SelectTab("Consumer");

    Settled(users);
    auto* groups = dynamic_cast<ucGrantList*>(users->Panels()->Panel("Consumer"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->Notice(), "");
    EXPECT_GT(groups->lvPrivileges->model()->rowCount(), 0);
    Pump(100);
    PictureFolder::Shot(*frame, "grants_5_consumer.png");

    users->SelectTab("Script");

    Settled(users);
    Pump(100);
    PictureFolder::Shot(*frame, "grants_6_script.png");
    const QString script = users->rtScript->Text();
    std::printf("script: %s\n", qPrintable(script));
    EXPECT_TRUE(script.contains("IDENTIFIED BY \"********\"")) << qPrintable(script);
    EXPECT_FALSE(script.contains("Apple5Tree"));
    EXPECT_TRUE(script.contains("QUOTA 10240K ON \"USERS\"")) << qPrintable(script);

    users->SelectTab("General");

    Settled(users);
    InCreateWindow(users, "newas", [](ucUser* u) {
        u->General->txtUsername->setText("APPUSER2");
        u->General->txtPassword->setText("Pear6Bush");
        u->General->txtPassword2->setText("Pear6Bush");
    }, "grants_7_new_as.png");
    for (const QString& q : {QString("select granted_role || ' ' || admin_option || ' ' || default_role from dba_role_privs where grantee = '%1' order by 1"),
                             QString("select privilege || ' ' || admin_option from dba_sys_privs where grantee = '%1' order by 1"),
                             QString("select tablespace_name || ' ' || max_bytes from dba_ts_quotas where username = '%1' order by 1")})
        EXPECT_EQ(Rows(system, q.arg("APPUSER2")), Rows(system, q.arg("APPUSER"))) << qPrintable(q);
    EXPECT_EQ(Rows(system, "select max_bytes from dba_ts_quotas where username = 'APPUSER2'"), QStringList({"10485760"}));

    // a role's tabs: no default roles, no quota; its script
    w->TabClick("roles");
    Settled(w);
    ucUser* roleManager = w->RoleManager();
    ASSERT_NE(roleManager, nullptr);
    const QStringList keys = roleManager->TabKeys();
    EXPECT_FALSE(keys.contains("Quota"));
    EXPECT_TRUE(keys.contains("Consumer"));
    EXPECT_EQ(keys.last(), "Script");
    ASSERT_TRUE(roleManager->SelectName("RESOURCE"));
    Settled(roleManager);
    roleManager->SelectTab("System");
    Settled(roleManager);
    Pump(100);
    PictureFolder::Shot(*frame, "grants_8_role_system.png");
    roleManager->SelectTab("Script");
    Settled(roleManager);
    Pump(100);
    PictureFolder::Shot(*frame, "grants_9_role_script.png");
    EXPECT_TRUE(roleManager->rtScript->Text().startsWith("-- <<< Create Role >>>\r\nCREATE ROLE \"RESOURCE\"  NOT IDENTIFIED;\r\n"))
        << qPrintable(roleManager->rtScript->Text());
    w->close();
}

} // namespace

namespace {
void PickItems(QTreeWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(texts.contains(list->topLevelItem(i)->text(0)));
}

int ObjectTabRow(const ucUserObjects& p, const QString& privilege)
{
    for (int r = 0; r < p.Granted().rowCount(); ++r)
        if (p.Granted().index(r, 0).data().toString() == privilege)
            return r;
    return -1;
}

QStringList TabPrivs(const OraDatabasePtr& db, const QString& grantee, const QString& object)
{
    return Rows(db, "select privilege, grantable from dba_tab_privs where grantee = '" + grantee + "' and table_name = '"
                        + object + "' order by 1");
}
} // namespace

// Object privileges as a new user meets them: APPUSER's Object tab gets SELECT and UPDATE on
// DEMO.EMPLOYEES, UPDATE with the grant option, applied; then DBA > Grant Objects Privileges
// on a session of its own: SELECT on DEMO.DEPARTMENTS to PUBLIC and a role, shown, then run.
TEST_F(SecurityWindowTries, ObjectPrivilegesAsANewUser)
{
    const OraDatabasePtr system = Logon("system/manager");
    system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\"");
    system->ExecuteSQL("CREATE ROLE APP_READER");
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    users->ToolbarClick("refresh");
    Settled(users);
    ASSERT_TRUE(users->SelectName("APPUSER"));
    Settled(users);
    users->SelectTab("Object");
    Settled(users);
    auto* p = dynamic_cast<ucUserObjects*>(users->Panels()->Panel("Object"));
    ASSERT_NE(p, nullptr);
    Pump(200);
    PictureFolder::Shot(*frame, "grants_1_object_tab.png");

    // the schema typed and Enter pressed, as a user does
    p->cmbUser->lineEdit()->setText("DEMO");
    QTest::keyClick(p->cmbUser->lineEdit(), Qt::Key_Return);
    Pump(100);
    PickItems(p->lvObjects, {"EMPLOYEES"});
    PickItems(p->lvPrivileges, {"SELECT", "UPDATE"});
    p->chkAdmin->setChecked(false);
    p->cmdAdd->click();
    p->vbGrid->selectRow(ObjectTabRow(*p, "UPDATE"));
    p->chkAdmin->click();
    Pump(100);
    PictureFolder::Shot(*frame, "grants_2_added.png");
    users->ShowSQL();
    Pump(100);
    PictureFolder::Shot(*frame, "grants_3_show_sql.png");
    std::printf("Object tab script: %s\n", qPrintable(users->ScriptText()));
    Applied(users);
    Pump(200);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(TabPrivs(system, "APPUSER", "EMPLOYEES"), QStringList({"SELECT|NO", "UPDATE|YES"}));
    users->SelectTab("Object");
    Settled(users);
    Pump(100);
    PictureFolder::Shot(*frame, "grants_4_applied.png");

    // DBA > Grant Objects Privileges: modal, on a session of its own; one that cannot be
    // opened is told under the main window's caption
    ASSERT_TRUE(frame->Item("mnuGrant")->isEnabled());
    w->password = "wrong";
    frame->Item("mnuGrant")->trigger();
    EXPECT_EQ(dialogs.Last().title, frame->windowTitle());
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017")) << qPrintable(dialogs.Last().text);
    w->password = "manager";
    bool seen = false;
    QString ranOn;
    ModalAnswer answer([&](QWidget* modal) {
        auto* g = qobject_cast<frmGrant*>(modal);
        if (!g || seen)
            return;
        seen = true;
        EXPECT_EQ(g->cmbSchema->currentText(), "SYSTEM");
        EXPECT_EQ(g->cmbType->currentText(), "DIRECTORY");
        EXPECT_NE(g->oraDatabase, nullptr);
        ranOn = Rows(g->oraDatabase, "select module || '/' || action from v$session where sid = "
                                     "(select sid from v$mystat where rownum <= 1)").value(0);
        g->cmbType->setCurrentText("TABLE");
        emit g->cmbType->activated(g->cmbType->currentIndex());
        g->cmbSchema->setEditText("DEMO");
        emit g->cmbSchema->activated(0);
        g->cmbObject->setEditText("DEPARTMENTS");
        EXPECT_TRUE(WaitFor([g] { return !g->GranteesLoading() && !g->cmbObject->IsLoading(); }));
        for (int i = 0; i < g->lvUsers->topLevelItemCount(); ++i) {
            const QString t = g->lvUsers->topLevelItem(i)->text(0);
            g->lvUsers->topLevelItem(i)->setSelected(t == "PUBLIC" || t == "APP_READER");
        }
        for (int i = 0; i < g->listPriv->count(); ++i)
            g->listPriv->item(i)->setSelected(g->listPriv->item(i)->text() == "SELECT");
        Pump(100);
        PictureFolder::Shot(*g, "grants_5_dialog.png");
        g->cmdShowSQL->click();
        Pump(100);
        PictureFolder::Shot(*g, "grants_6_dialog_sql.png");
        std::printf("Dialog script: %s\n", qPrintable(g->rTxtScript->Text()));
        g->cmdCreate->click();
        Pump(100);
        PictureFolder::Shot(*g, "grants_7_dialog_run.png");
        std::printf("Dialog log: %s\n", qPrintable(g->rTxtScript->Text()));
        g->cmdCancel->click();
    });
    frame->Item("mnuGrant")->trigger();
    Pump(200);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ranOn, "Trelvic/GRANT OBJECT PRIVILEGES");
    EXPECT_EQ(TabPrivs(system, "PUBLIC", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    EXPECT_EQ(TabPrivs(system, "APP_READER", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    w->close();
}

TEST_F(SecurityWindowTries, TheTabsClickedDuringAnApply)
{
    Logon("system/manager")->ExecuteSQL("CREATE USER TRYUSER IDENTIFIED BY \"Apple5Tree\"");
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    OraDatabasePtr system = w->oraDatabase;
    ASSERT_TRUE(users->SelectName("TRYUSER"));
    Settled(users);
    users->General->optLock->setChecked(true);
    // The Apply's statement is slow: the session is held while the user clicks the tabs.
    HeldSession slow(system->Session());
    QTimer::singleShot(100, w, [&] { w->TabClick("roles"); });
    QTimer::singleShot(200, w, [&] { w->TabClick("profiles"); });
    QTimer::singleShot(300, w, [&] {
        PictureFolder::Shot(*frame, "security_9_tabs_during_apply.png");
        slow.Release();
    });
    users->Apply();
    WaitFor([&] { return w->ProfileManager() && w->ProfileManager()->lvProfiles->topLevelItemCount() > 0; }, 10000);
    Pump(300);
    PictureFolder::Shot(*frame, "security_10_profiles_after_apply.png");
    w->TabClick("roles");
    Settled(w);
    Pump(300);
    PictureFolder::Shot(*frame, "security_11_roles_after_apply.png");
    EXPECT_GT(w->RoleManager()->lvUsers->rows(), 0);
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_EQ(shown, (QStringList{"Apply Changes ?", "Command Success"}));
}
