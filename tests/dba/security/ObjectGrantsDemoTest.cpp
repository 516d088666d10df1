// Object grants on the demo instance: the Object tab's edits applied by the user manager and
// the Grant Object Privileges dialog's run, each read back from DBA_TAB_PRIVS.
#include "dba/security/AppliedEditor.h"
#include "common/DialogOpeners.h"
#include "controls/editor/rtCM.h"
#include "dba/security/ObjectGrantModel.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmGrant.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserObjects.h"
#include "schema/LookupCombo.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
class ObjectGrantsDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        TabPanels::Register("Object", [](QWidget* parent) { return static_cast<TabPanel*>(new ucUserObjects(parent)); });
    }
    void TearDown() override { TabPanels::Register("Object", nullptr); }

    ucUserObjects* ObjectTab(ucUser& u, const QString& grantee)
    {
        EXPECT_TRUE(u.SelectName(grantee));
        Settled(&u);
        u.SelectTab("Object");
        Settled(&u);
        return dynamic_cast<ucUserObjects*>(u.Panels()->Panel("Object"));
    }
    QStringList Grants(const QString& grantee, const QString& object)
    {
        return Rows(system, "select privilege, grantable from dba_tab_privs where grantee = '" + grantee
                                + "' and table_name = '" + object + "' order by 1");
    }
    static void Pick(QTreeWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(texts.contains(list->topLevelItem(i)->text(0)));
    }
    static int RowOf(const ucUserObjects& p, const QString& privilege, const QString& object)
    {
        for (int r = 0; r < p.Granted().rowCount(); ++r)
            if (p.Granted().index(r, 0).data().toString() == privilege && p.Granted().index(r, 2).data().toString() == object)
                return r;
        return -1;
    }
    RecordingDialogs dialogs;
    QWidget window;
    OraDatabasePtr system = Logon("system/manager");
};
} // namespace

TEST_F(ObjectGrantsDemo, TheObjectTabsEditsAreAppliedAndReadBack)
{
    auto* u = new ucUser(&window);
    u->SetDatabase(system);
    u->InitObject("USER", "EDIT");
    Settled(u);
    ucUserObjects* p = ObjectTab(*u, "SCOTT");
    ASSERT_NE(p, nullptr);
    ASSERT_GE(RowOf(*p, "EXECUTE", "RAISE_SALARY"), 0);

    // SELECT and UPDATE on DEMO.EMPLOYEES, UPDATE with the grant option
    p->cmbUser->setEditText("DEMO");
    p->ListSchemaObjects();
    Settled(u);
    Pick(p->lvObjects, {"EMPLOYEES"});
    Pick(p->lvPrivileges, {"SELECT", "UPDATE"});
    p->chkAdmin->setChecked(false);
    p->AddSelectedGrants();
    p->vbGrid->selectRow(RowOf(*p, "UPDATE", "EMPLOYEES"));
    p->chkAdmin->click();
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("SCOTT", "EMPLOYEES"), QStringList({"SELECT|NO", "UPDATE|YES"}));

    // reloaded from the server: SELECT's option on, UPDATE's off
    p = dynamic_cast<ucUserObjects*>(u->Panels()->Panel("Object"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GetSQL(QString()).IsEmpty());
    ASSERT_TRUE(p->chkAdmin->isChecked());
    p->vbGrid->selectRow(RowOf(*p, "UPDATE", "EMPLOYEES"));
    p->chkAdmin->click();
    p->vbGrid->selectRow(RowOf(*p, "SELECT", "EMPLOYEES"));
    p->chkAdmin->click();
    u->ShowSQL();
    EXPECT_EQ(u->ScriptText(), "\r\n-- Granted Object Privileges\r\n"
                               "GRANT SELECT ON \"DEMO\".\"EMPLOYEES\" TO \"SCOTT\" WITH GRANT OPTION;\r\n"
                               "-- The REVOKE also takes back what \"SCOTT\" granted of UPDATE on \"DEMO\".\"EMPLOYEES\" with the grant option\r\n"
                               "REVOKE UPDATE ON \"DEMO\".\"EMPLOYEES\" FROM \"SCOTT\";\r\n"
                               "GRANT UPDATE ON \"DEMO\".\"EMPLOYEES\" TO \"SCOTT\" ;\r\n");
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("SCOTT", "EMPLOYEES"), QStringList({"SELECT|YES", "UPDATE|NO"}));

    // a row taken out is revoked
    p = dynamic_cast<ucUserObjects*>(u->Panels()->Panel("Object"));
    p->vbGrid->selectRow(RowOf(*p, "SELECT", "EMPLOYEES"));
    p->RemoveSelectedGrants();
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("SCOTT", "EMPLOYEES"), QStringList({"UPDATE|NO"}));
}

TEST_F(ObjectGrantsDemo, TheDialogGrantsToPublicAndAUserAndAGrantRunsTwice)
{
    DialogRequest r;
    r.database = system;
    r.schema = "DEMO";
    r.objectType = "TABLE";
    r.names = "DEPARTMENTS\t";
    QPointer<frmGrant> d = frmGrant::Open(r);
    ASSERT_TRUE(WaitFor([&] { return !d->GranteesLoading(); }));
    const auto tick = [&](const QStringList& grantees, const QStringList& privileges) {
        for (int i = 0; i < d->lvUsers->topLevelItemCount(); ++i)
            d->lvUsers->topLevelItem(i)->setSelected(grantees.contains(d->lvUsers->topLevelItem(i)->text(0)));
        for (int i = 0; i < d->listPriv->count(); ++i)
            d->listPriv->item(i)->setSelected(privileges.contains(d->listPriv->item(i)->text()));
    };
    tick({"PUBLIC", "SCOTT"}, {"SELECT"});
    d->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("PUBLIC", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    EXPECT_EQ(Grants("SCOTT", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    tick({"SCOTT"}, {"INSERT"});
    d->chkAdmin->setChecked(true);
    d->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("SCOTT", "DEPARTMENTS"), QStringList({"INSERT|YES", "SELECT|NO"}));
    // the server's refusal is told and logged
    d->cmbObject->setEditText("NO_SUCH_TABLE");
    d->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_TRUE(d->rTxtScript->Text().endsWith("ORA-00942: table or view does not exist\r\n"));
    delete d.data();
}

TEST_F(ObjectGrantsDemo, ACopiedUserIsGrantedTheTemplatesObjectPrivileges)
{
    auto* u = new ucUser(&window);
    u->SetDatabase(system);
    u->InitObject("USER", "NEW");
    Settled(u);
    u->CopyUser("SCOTT");
    Settled(u);
    u->General->txtUsername->setText("SCOTT2");
    u->General->txtPassword->setText("Tiger2");
    u->General->txtPassword2->setText("Tiger2");
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    const auto held = [&](const QString& grantee) {
        return Rows(system, "select privilege || ' ' || owner || '.' || table_name || ' ' || grantable from dba_tab_privs "
                            "where grantee = '" + grantee + "' order by 1");
    };
    EXPECT_FALSE(held("SCOTT").isEmpty());
    EXPECT_EQ(held("SCOTT2"), held("SCOTT"));
}

TEST_F(ObjectGrantsDemo, ARolesObjectTabGrantsWithoutOptionAndARevokeTakesBackWhatWasPassedOn)
{
    system->ExecuteSQL("CREATE ROLE APP_READER");
    auto* roles = new ucUser(&window);
    roles->SetDatabase(system);
    roles->InitObject("ROLE", "EDIT");
    Settled(roles);
    ucUserObjects* p = ObjectTab(*roles, "APP_READER");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->chkAdmin->isHidden());
    p->cmbUser->setEditText("DEMO");
    p->ListSchemaObjects();
    Settled(roles);
    Pick(p->lvObjects, {"EMPLOYEES"});
    Pick(p->lvPrivileges, {"SELECT"});
    p->AddSelectedGrants();
    Applied(roles);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("APP_READER", "EMPLOYEES"), QStringList({"SELECT|NO"}));

    // APPUSER passes UPDATE on; switching his option off takes back what he passed on
    system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\"");
    system->ExecuteSQL("GRANT CREATE SESSION TO APPUSER");
    system->ExecuteSQL("GRANT UPDATE ON \"DEMO\".\"EMPLOYEES\" TO \"APPUSER\" WITH GRANT OPTION");
    Logon("appuser/Apple5Tree")->ExecuteSQL("GRANT UPDATE ON \"DEMO\".\"EMPLOYEES\" TO \"SCOTT\"");
    ASSERT_EQ(Grants("SCOTT", "EMPLOYEES"), QStringList({"UPDATE|NO"}));
    auto* users = new ucUser(&window);
    users->SetDatabase(system);
    users->InitObject("USER", "EDIT");
    Settled(users);
    p = ObjectTab(*users, "APPUSER");
    ASSERT_NE(p, nullptr);
    p->vbGrid->selectRow(RowOf(*p, "UPDATE", "EMPLOYEES"));
    p->chkAdmin->click();
    Applied(users);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("APPUSER", "EMPLOYEES"), QStringList({"UPDATE|NO"}));
    EXPECT_EQ(Grants("SCOTT", "EMPLOYEES"), QStringList());
}

TEST_F(ObjectGrantsDemo, TheServersRefusalsOfTheDialogsGrants)
{
    system->ExecuteSQL("CREATE ROLE APP_READER");
    struct Case {
        const char* type;
        const char* schema;
        const char* object;
        const char* grantee;
        const char* privilege;
        bool option;
        const char* error;
    };
    const Case cases[] = {
        {"TABLE", "DEMO", "DEPARTMENTS", "APP_READER", "SELECT", true, "ORA-01926: cannot GRANT to a role WITH GRANT OPTION"},
        {"DIRECTORY", "SYS", "DATA_DIR", "SCOTT", "READ", false, "ORA-00942: table or view does not exist"},
    };
    for (const Case& c : cases) {
        DialogRequest r;
        r.database = system;
        r.schema = c.schema;
        r.objectType = c.type;
        r.names = c.object;
        QPointer<frmGrant> d = frmGrant::Open(r);
        ASSERT_TRUE(WaitFor([&] { return !d->GranteesLoading(); }));
        for (int i = 0; i < d->lvUsers->topLevelItemCount(); ++i)
            d->lvUsers->topLevelItem(i)->setSelected(d->lvUsers->topLevelItem(i)->text(0) == c.grantee);
        for (int i = 0; i < d->listPriv->count(); ++i)
            d->listPriv->item(i)->setSelected(d->listPriv->item(i)->text() == c.privilege);
        d->chkAdmin->setChecked(c.option);
        d->cmdCreate->click();
        EXPECT_EQ(dialogs.Last().text, c.error) << c.type;
        const QString on = QString(c.type) == "DIRECTORY" ? QString("DIRECTORY \"%1\"").arg(c.object)
                                                          : QString("\"%1\".\"%2\"").arg(c.schema, c.object);
        EXPECT_TRUE(d->rTxtScript->Text().contains("SQL>GRANT " + QString(c.privilege) + " ON " + on + " TO")) << c.type;
        delete d.data();
    }
}
