// The role editor as a new user meets it, on DEMO: as SYSTEM, Database Security > Role
// Editor; the roles, the detailed list sorted by a header; a role made with the Create Role
// window, given CONNECT with its admin option, CREATE VIEW and SELECT on DEMO.EMPLOYEES and
// identified externally; Show SQL, Apply, APPUSER assigned; the Roles tab reads the same.
// The pictures are kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "dba/security/AppliedEditor.h"
#include "common/ImageLists.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleObjectTree.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucRole.h"
#include "dba/security/ucRoleDetails.h"
#include "dba/security/ucUser.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmAssignProfile.h"
#include "schema/frmCreateUser.h"
#include "SecurityWindowTry.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "ora/OraDatabase.h"
#include "support/ora/HeldSession.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class RoleEditorTries : public SecurityWindowTry {
protected:
    void SetUp() override
    {
        SecurityWindowTry::SetUp();
        system = Logon("system/manager");
        ErrorCode([&] { system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY Apple5Tree"); });
    }
    static int RowOf(FlexGrid* g, const QString& text)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == text)
                return r;
        return 0;
    }
    // The window maximized on its Role Editor tab, its lists loaded: null where it failed.
    frmSecurity* OpenOnTheRoleEditor()
    {
        frmSecurity* w = Open();
        if (!w)
            return nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->showMaximized();
        w->TabClick("roleeditor");
        Settled(w);
        return w->RoleEditor() ? w : nullptr;
    }
    OraDatabasePtr system;
};

TEST_F(RoleEditorTries, AsANewUser)
{
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    int tab = -1;
    for (int i = 0; i < w->TabStrip1->count(); ++i)
        if (w->TabStrip1->tabData(i).toString() == "roleeditor")
            tab = i;
    ASSERT_GE(tab, 0);
    EXPECT_EQ(w->TabStrip1->tabText(tab), "Role Editor");
    w->TabClick("roleeditor");
    Settled(w);
    ucRole* editor = w->RoleEditor();
    ASSERT_NE(editor, nullptr);
    Pump(300);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->RoleNames().contains("CONNECT"));
    PictureFolder::Shot(*frame, "roleeditor_1_roles.png");

    editor->ToolbarClick("switch");

    Settled(editor);
    editor->SortRoles(0);
    Pump(200);
    PictureFolder::Shot(*frame, "roleeditor_2_detailed_sorted.png");
    editor->ToolbarClick("switch");

    Settled(editor);
    // a role made with the Create Role window
    bool made = false;
    {
        ModalAnswer answer([&](QWidget* d) {
            auto* create = qobject_cast<frmCreateUser*>(d);
            if (!create || made)
                return;
            made = true;
            auto* u = static_cast<ucUser*>(create->ucUser1->Widget());
            Settled(u); // Create stays greyed while the new role's tabs load
            u->ucRoleDetails1->txtUsername->setText("APPROLE");
            u->cmdCreate->click();
            Settled(u);
            Pump(100);
            create->close();
        });
        editor->tbRoles->Button("new")->click();
        Pump(200);
    }
    EXPECT_TRUE(made);
    ASSERT_TRUE(editor->SelectRole("APPROLE"));
    Settled(editor);
    Pump(100);

    editor->SelectTab("Role");

    Settled(editor);
    editor->lvRole->setCurrentItem(editor->lvRole->findItems("CONNECT", Qt::MatchExactly).value(0));
    editor->AddAvailable(0);
    editor->flexRole->setRow(RowOf(editor->flexRole, "CONNECT"));
    editor->flexRole->setCol(2);
    editor->GridClick(0);
    Pump(100);
    PictureFolder::Shot(*frame, "roleeditor_3_role_tab.png");

    editor->SelectTab("System");

    Settled(editor);
    QTreeWidgetItem* view = editor->lvSystem->findItems("CREATE VIEW", Qt::MatchExactly).value(0);
    ASSERT_NE(view, nullptr);
    editor->lvSystem->setCurrentItem(view);
    editor->lvSystem->scrollToItem(view);
    editor->AddAvailable(1);
    Pump(100);
    PictureFolder::Shot(*frame, "roleeditor_4_system_tab.png");

    editor->SelectTab("Object");

    Settled(editor);
    QTreeWidgetItem* tables = editor->ObjectTree().Find("main-DEMO-TABLE");
    ASSERT_NE(tables, nullptr);
    tables->parent()->setExpanded(true);
    tables->setExpanded(true);
    Settled(editor);
    Pump(100);
    QTreeWidgetItem* employees = editor->ObjectTree().Find("main-DEMO-TABLE-EMPLOYEES");
    ASSERT_NE(employees, nullptr);
    editor->TreeObject->setCurrentItem(employees);
    editor->TreeObject->scrollToItem(employees);
    editor->AddObjectPrivilege("SELECT");
    Pump(100);
    PictureFolder::Shot(*frame, "roleeditor_5_object_tab.png");

    editor->SelectTab("General");

    Settled(editor);
    editor->General->optExternal->setChecked(true);
    editor->ShowSQL();
    Pump(100);
    std::printf("script: %s\n", qPrintable(editor->ScriptText()));
    EXPECT_TRUE(editor->ScriptText().startsWith("ALTER ROLE \"APPROLE\" IDENTIFIED EXTERNALLY;\r\nGRANT \"CONNECT\""));
    PictureFolder::Shot(*frame, "roleeditor_6_show_sql.png");
    Applied(editor);
    Pump(200);
    PictureFolder::Shot(*frame, "roleeditor_7_applied.png");
    std::printf("results: %s\n", qPrintable(editor->ScriptText()));

    bool assigned = false;
    {
        ModalAnswer answer([&](QWidget* d) {
            auto* assign = qobject_cast<frmAssignProfile*>(d);
            if (!assign || assigned)
                return;
            assigned = true;
            std::printf("assign dialog preselects: %s\n", qPrintable(assign->cmbProfile->currentText()));
            for (QTreeWidgetItem* i : assign->lvUsers->findItems("APPUSER", Qt::MatchExactly))
                i->setSelected(true);
            Pump(100);
            PictureFolder::Shot(*assign, "roleeditor_8_assign.png");
            assign->Execute();
            Pump(300);
            assign->close();
        });
        editor->SelectTab("assign");
        Settled(editor);
        editor->Toolbar2->Button("assign")->click();
        Pump(200);
    }
    EXPECT_TRUE(assigned);
    EXPECT_FALSE(editor->lvUsers->findItems("APPUSER", Qt::MatchExactly).isEmpty());
    PictureFolder::Shot(*frame, "roleeditor_9_assigned_users.png");

    w->TabClick("roles");

    Settled(w);
    ucUser* roles = w->RoleManager();
    ASSERT_NE(roles, nullptr);
    ASSERT_TRUE(roles->SelectName("APPROLE"));
    Settled(roles);
    Pump(200);
    EXPECT_TRUE(roles->ucRoleDetails1->optExternal->isChecked());
    PictureFolder::Shot(*frame, "roleeditor_10_roles_tab.png");
    EXPECT_EQ(Rows(system, "select granted_role, admin_option from dba_role_privs where grantee = 'APPROLE'"),
              QStringList{"CONNECT|YES"});
    EXPECT_EQ(Rows(system, "select grantee from dba_role_privs where granted_role = 'APPROLE' and grantee = 'APPUSER'"),
              QStringList{"APPUSER"});
    w->close();
}

// A click with the mouse loads the role, as the Roles tab shows it; a second click on it and a
// click on another role do too.
TEST_F(RoleEditorTries, AMouseClickLoadsTheRole)
{
    frmSecurity* w = OpenOnTheRoleEditor();
    ASSERT_NE(w, nullptr);
    ucRole* editor = w->RoleEditor();
    Pump(300);
    const auto click = [&](const QString& role) {
        QTreeWidgetItem* item = editor->lvRoles->findItems(role, Qt::MatchExactly).value(0);
        EXPECT_NE(item, nullptr) << role.toStdString();
        if (!item)
            return;
        editor->lvRoles->scrollToItem(item);
        QTest::mouseClick(editor->lvRoles->viewport(), Qt::LeftButton, {}, editor->lvRoles->visualItemRect(item).center());
        Pump(100);
        Settled(editor); // the role's load is a request of the window's worker
    };
    const auto granted = [](FlexGrid* g) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 1);
        return out;
    };
    click("CONNECT");
    EXPECT_EQ(editor->LoadedRole(), "CONNECT");
    EXPECT_EQ(editor->General->txtUsername->text(), "CONNECT");
    EXPECT_EQ(granted(editor->flexSystem), QStringList({"CREATE SESSION", "SET CONTAINER"}));
    editor->SelectTab("assign");
    Settled(editor);
    EXPECT_FALSE(editor->lvUsers->findItems("DEMO", Qt::MatchExactly).isEmpty());
    PictureFolder::Shot(*frame, "roleeditor_clicked_connect.png");

    click("DBA");
    EXPECT_EQ(editor->LoadedRole(), "DBA");
    EXPECT_EQ(editor->General->txtUsername->text(), "DBA");
    EXPECT_FALSE(granted(editor->flexSystem).isEmpty());
    // a second click on the loaded role keeps it
    click("DBA");
    EXPECT_EQ(editor->LoadedRole(), "DBA");
    w->close();
}

} // namespace

// What a slow load looks like: the role editor's pages and an expanded type of its object
// tree, then a tab of the user manager, each waiting for a session held as by a slow statement.
TEST_F(RoleEditorTries, ALoadOnItsWay)
{
    frmSecurity* w = OpenOnTheRoleEditor();
    ASSERT_NE(w, nullptr);
    ucRole* editor = w->RoleEditor();
    editor->SelectTab("Object");
    QTreeWidgetItem* tables = editor->ObjectTree().Find("main-DEMO-TABLE");
    ASSERT_NE(tables, nullptr);
    tables->parent()->setExpanded(true);
    {
        HeldSession slow(w->oraDatabase->Session());
        ASSERT_TRUE(editor->SelectRole("CONNECT"));
        tables->setExpanded(true);
        Pump(300);
        EXPECT_TRUE(editor->Busy());
        PictureFolder::Shot(*frame, "roleeditor_loading.png");
    }
    Settled(w);
    Pump(200);
    PictureFolder::Shot(*frame, "roleeditor_loaded.png");

    w->TabClick("users");
    Settled(w);
    ucUser* users = w->UserManager();
    ASSERT_TRUE(users->SelectName("SYSTEM"));
    Settled(users);
    {
        HeldSession slow(w->oraDatabase->Session());
        users->SelectTab("Role");
        Pump(300);
        EXPECT_TRUE(users->Busy());
        PictureFolder::Shot(*frame, "users_role_tab_loading.png");
    }
    Settled(w);
    Pump(200);
    PictureFolder::Shot(*frame, "users_role_tab_loaded.png");
}
