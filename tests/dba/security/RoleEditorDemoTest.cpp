// The role editor on the demo instance: what it applies is what the dictionary and the role
// manager then show, and a second Apply finds nothing left to do.
#include "dba/security/AppliedEditor.h"
#include "controls/flexgrid/FlexGrid.h"
#include "dba/security/GrantListModel.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/PanelHost.h"
#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleObjectTree.h"
#include "dba/security/ucRole.h"
#include "dba/security/TabPanel.h"
#include "dba/security/ucGrantList.h"
#include "dba/security/ObjectGrantModel.h"
#include "dba/security/ucRoleDetails.h"
#include "dba/security/ucUserObjects.h"
#include "dba/security/ucUser.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
class RoleEditorDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGrantPanels();
        TabPanels::Register("Object", [](QWidget* parent) { return static_cast<TabPanel*>(new ucUserObjects(parent)); });
        ErrorCode([&] { system->ExecuteSQL("DROP ROLE APPROLE"); });
        system->ExecuteSQL("CREATE ROLE APPROLE IDENTIFIED BY Gate9");
    }
    void TearDown() override
    {
        for (const char* k : {"Role", "System", "Consumer", "Quota", "Object"})
            TabPanels::Register(k, nullptr);
        ErrorCode([&] { system->ExecuteSQL("DROP ROLE APPROLE"); });
    }
    QTreeWidgetItem* Item(QTreeWidget* list, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    int RowOf(FlexGrid* g, const QString& text)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == text)
                return r;
        return 0;
    }
    QStringList Grants()
    {
        return Rows(system, "select granted_role, admin_option from dba_role_privs where grantee = 'APPROLE'")
             + Rows(system, "select privilege, admin_option from dba_sys_privs where grantee = 'APPROLE'")
             + Rows(system, "select privilege, owner, table_name, grantable from dba_tab_privs where grantee = 'APPROLE'");
    }
    // A grant tab of the role manager as it shows the role: each granted row and its admin box.
    static QStringList ManagerTab(ucUser* manager, const QString& key)
    {
        manager->SelectTab(key);
        Settled(manager);
        auto* tab = dynamic_cast<ucGrantList*>(manager->Panels()->Panel(key));
        if (!tab)
            return {"no " + key + " tab"};
        QStringList out;
        for (int i : tab->Model().Shown()) {
            const GrantRow& row = tab->Model().Rows()[i];
            out << row.name + "|" + (row.admin.shown ? "admin" : "");
        }
        return out;
    }
    RecordingDialogs dialogs;
    QWidget window;
    OraDatabasePtr system = Logon("system/manager");
};
} // namespace

TEST_F(RoleEditorDemo, WhatItAppliesIsWhatTheRoleManagerShows)
{
    auto* editor = new ucRole(&window);
    editor->SetDatabase(system);
    editor->InitObject();
    Settled(editor);
    ASSERT_TRUE(editor->SelectRole("APPROLE"));
    Settled(editor);
    EXPECT_EQ(editor->LoadedRole(), "APPROLE");
    EXPECT_TRUE(editor->General->optPassword->isChecked());
    EXPECT_FALSE(editor->General->txtUsername->isEnabled());

    QTreeWidgetItem* connect = Item(editor->lvRole, "CONNECT");
    ASSERT_NE(connect, nullptr);
    editor->lvRole->setCurrentItem(connect);
    editor->AddAvailable(0);
    const int row = RowOf(editor->flexRole, "CONNECT");
    ASSERT_GT(row, 0);
    editor->flexRole->setRow(row);
    editor->flexRole->setCol(2);
    editor->GridClick(0);
    EXPECT_EQ(editor->flexRole->TextMatrix(row, 2), "Yes");
    QTreeWidgetItem* view = Item(editor->lvSystem, "CREATE VIEW");
    ASSERT_NE(view, nullptr);
    editor->lvSystem->setCurrentItem(view);
    editor->AddAvailable(1);

    QTreeWidgetItem* tables = editor->ObjectTree().Find("main-DEMO-TABLE");
    ASSERT_NE(tables, nullptr);
    tables->parent()->setExpanded(true);
    tables->setExpanded(true);
    Settled(editor);
    QTreeWidgetItem* employees = editor->ObjectTree().Find("main-DEMO-TABLE-EMPLOYEES");
    ASSERT_NE(employees, nullptr) << tables->childCount();
    editor->TreeObject->setCurrentItem(employees);
    ASSERT_FALSE(editor->listPriv->findItems("SELECT", Qt::MatchExactly).isEmpty());
    editor->AddObjectPrivilege("SELECT");
    editor->General->optExternal->setChecked(true);

    editor->ShowSQL();
    EXPECT_EQ(editor->ScriptText(), "ALTER ROLE \"APPROLE\" IDENTIFIED EXTERNALLY;\r\n"
                                    "GRANT \"CONNECT\" TO \"APPROLE\" WITH ADMIN OPTION;\r\n"
                                    "GRANT CREATE VIEW TO \"APPROLE\" ;\r\n"
                                    "GRANT SELECT ON \"DEMO\".\"EMPLOYEES\"  TO \"APPROLE\" ;\r\n");
    Applied(editor);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants(), QStringList({"CONNECT|YES", "CREATE VIEW|NO", "SELECT|DEMO|EMPLOYEES|NO"}));
    EXPECT_EQ(Rows(system, "select password_required from dba_roles where role = 'APPROLE'"), QStringList{"EXTERNAL"});
    // read again: nothing is sent twice
    EXPECT_EQ(editor->flexRole->RowData(RowOf(editor->flexRole, "CONNECT")), 1);
    Applied(editor);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");

    // the role manager reads the same role
    auto* manager = new ucUser(&window);
    manager->SetDatabase(system);
    manager->InitObject("ROLE", "EDIT");
    Settled(manager);
    ASSERT_TRUE(manager->SelectName("APPROLE"));
    Settled(manager);
    EXPECT_TRUE(manager->ucRoleDetails1->optExternal->isChecked());
    EXPECT_EQ(ManagerTab(manager, "Role"), QStringList{"CONNECT|admin"});
    EXPECT_EQ(ManagerTab(manager, "System"), QStringList{"CREATE VIEW|"});
    manager->SelectTab("Object");
    Settled(manager);
    auto* objects = dynamic_cast<ucUserObjects*>(manager->Panels()->Panel("Object"));
    ASSERT_NE(objects, nullptr);
    QStringList shown;
    for (const ObjectGrantRow& row : objects->Granted().Rows().Rows())
        if (!row.Hidden())
            shown << row.privilege + "|" + row.schema + "|" + row.object;
    EXPECT_EQ(shown, QStringList{"SELECT|DEMO|EMPLOYEES"});

    // the admin option off, the object privilege taken back
    editor->flexRole->setRow(RowOf(editor->flexRole, "CONNECT"));
    editor->flexRole->setCol(2);
    editor->GridClick(0);
    editor->flexObject->setRow(1);
    editor->flexObject->setCol(1);
    editor->RemoveRow(2);
    Applied(editor);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants(), QStringList({"CONNECT|NO", "CREATE VIEW|NO"}));
}

// Picks made while a role loads slowly: the list stays live, the pages wait, and only the last
// pick's role shows, once; the one that was running is dropped, the one waiting never runs.
TEST_F(RoleEditorDemo, PicksDuringASlowLoadShowOnlyTheLastRoleOnce)
{
    system->ExecuteSQL("GRANT CREATE VIEW TO APPROLE");
    auto* editor = new ucRole(&window);
    editor->SetDatabase(system);
    editor->InitObject();
    Settled(editor);
    QStringList shown;
    QObject::connect(editor->General->txtUsername, &QLineEdit::textChanged, editor, [&](const QString& t) { shown << t; });
    int boxes = int(dialogs.shown.size());
    {
        HeldSession slow(system->Session());
        ASSERT_TRUE(editor->SelectRole("APPROLE"));
        EXPECT_TRUE(editor->Busy());
        EXPECT_TRUE(editor->lvRoles->isEnabled()) << "another pick may replace the load";
        EXPECT_FALSE(editor->General->isEnabled()) << "the role's pages wait for it";
        ASSERT_TRUE(editor->SelectRole("CONNECT"));
        ASSERT_TRUE(editor->SelectRole("RESOURCE"));
        ASSERT_TRUE(editor->SelectRole("APPROLE"));
    }
    Settled(editor);
    EXPECT_EQ(shown, QStringList{"APPROLE"});
    EXPECT_EQ(editor->LoadedRole(), "APPROLE");
    EXPECT_TRUE(editor->General->isEnabled());
    EXPECT_EQ(editor->flexSystem->Rows() - 1, 1) << "its one privilege, once";
    EXPECT_EQ(editor->flexSystem->TextMatrix(1, 1), "CREATE VIEW");
    EXPECT_EQ(int(dialogs.shown.size()), boxes);
}
