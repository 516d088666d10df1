// The Object tab and the Grant Object Privileges dialog on a scripted server: the exact
// dictionary queries, the edits, the messages, and how a Grant run ends.
#include "controls/editor/rtCM.h"
#include "dba/security/AppliedEditor.h"
#include "dba/security/ObjectGrantModel.h"
#include "dba/security/frmGrant.h"
#include "dba/security/ucUserObjects.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
const QString kObjects = "select distinct object_name from all_objects where owner=:owner and object_type= :type order by 1";
const QString kGranted = "select PRIVILEGE,owner, table_name, grantable, type from dba_tab_privs where grantee=:username order by 3";
const QString kGrantedBefore12c =
    "select PRIVILEGE,owner, table_name, grantable from dba_tab_privs where grantee=:username order by 3";
const QString kGrantees = "select username, 'USER' from all_users  union select role, 'ROLE' from dba_roles order by 2 desc,1";

QVector<QVector<OraValue>> Cells(const QList<QStringList>& rows)
{
    QVector<QVector<OraValue>> out;
    for (const QStringList& r : rows) {
        QVector<OraValue> v;
        for (const QString& c : r)
            v << OraValue(c);
        out << v;
    }
    return out;
}

void Select(QTreeWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (texts.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
}

void Select(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

QStringList Texts(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Each shown row of the granted grid: privilege, schema, object and, for a user, "+" with
// the grant option.
QStringList Shown(const ucUserObjects& p)
{
    const ObjectGrantModel& m = p.Granted();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QString row = m.index(r, 0).data().toString() + " " + m.index(r, 1).data().toString() + "."
                      + m.index(r, 2).data().toString();
        if (m.columnCount() > 3 && m.index(r, 3).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            row += "+";
        out << row;
    }
    return out;
}

class ObjectTab : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(kObjects, {"OBJECT_NAME"}, Cells({{"BONUS"}, {"EMP"}}));
        driver->OnQuery(kGranted, {"PRIVILEGE", "OWNER", "TABLE_NAME", "GRANTABLE", "TYPE"},
                        Cells({{"SELECT", "DEMO", "EMPLOYEES", "NO", "TABLE"}, {"UPDATE", "DEMO", "EMPLOYEES", "YES", "TABLE"}}));
    }
    std::unique_ptr<ucUserObjects> Panel(const QString& kind)
    {
        auto p = std::make_unique<ucUserObjects>();
        p->InitObjects(TabPanelContext{db, &worker, kind, "EDIT"});
        return p;
    }
    RecordingDialogs dialogs;
    WorkerThread worker;
};
} // namespace

TEST_F(ObjectTab, AFirstLoadListsTheGranteesSchemaAndItsGrantsWithTheirBinds)
{
    auto p = Panel("USER");
    EXPECT_EQ(p->cmbUser->currentText(), "<Schema>");
    EXPECT_EQ(p->cmbType->currentText(), "TABLE");
    EXPECT_TRUE(driver->Statements().isEmpty()); // nothing is read before a grantee
    p->Refresh("SCOTT", false);
    Loaded(*p);
    EXPECT_EQ(driver->Statements(), QStringList({kObjects, kGranted}));
    const QVector<ScriptedDriver::Call> calls = driver->Calls();
    const auto call = [&](const QString& sql) {
        for (const auto& c : calls)
            if (c.sql == sql)
                return c;
        return ScriptedDriver::Call();
    };
    EXPECT_EQ(call(kObjects).Bound("owner").ToString(), "SCOTT");
    EXPECT_EQ(call(kObjects).Bound("type").ToString(), "TABLE");
    EXPECT_EQ(call(kGranted).Bound("username").ToString(), "SCOTT");
    EXPECT_EQ(p->cmbUser->currentText(), "SCOTT");
    EXPECT_EQ(Texts(p->lvObjects), QStringList({"BONUS", "EMP"}));
    EXPECT_EQ(Texts(p->lvPrivileges).size(), 10); // no DEBUG on a table here
    EXPECT_EQ(Shown(*p), QStringList({"SELECT DEMO.EMPLOYEES", "UPDATE DEMO.EMPLOYEES+"}));
    EXPECT_TRUE(p->GetSQL(QString()).IsEmpty());

    // a later grantee keeps the user's schema and lists
    p->cmbUser->setEditText("DEMO");
    driver->ClearCalls();
    p->Refresh("APPUSER", false);
    Loaded(*p);
    EXPECT_EQ(driver->Statements(), QStringList({kGranted}));
    EXPECT_EQ(p->cmbUser->currentText(), "DEMO");
    EXPECT_EQ(p->GrantedTo(), "APPUSER");
}

TEST_F(ObjectTab, EditsGiveTheirStatementsAndTheCheckBoxSetsOnlyTheSelectedRows)
{
    auto p = Panel("USER");
    p->Refresh("SCOTT", false);
    Loaded(*p);
    // a load leaves the box checked without a word; new rows take its state
    p->chkAdmin->setChecked(false);
    Select(p->lvObjects, {"BONUS", "EMP"});
    Select(p->lvPrivileges, {"SELECT", "INSERT", "UPDATE"});
    p->AddSelectedGrants();
    EXPECT_EQ(Shown(*p).mid(2), QStringList({"INSERT SCOTT.BONUS", "SELECT SCOTT.BONUS", "UPDATE SCOTT.BONUS",
                                              "INSERT SCOTT.EMP", "SELECT SCOTT.EMP", "UPDATE SCOTT.EMP"}));
    // the loaded SELECT on EMPLOYEES out, the option on for it and for the new EMP rows
    p->vbGrid->selectRow(0);
    p->RemoveSelectedGrants();
    EXPECT_EQ(Shown(*p).first(), "UPDATE DEMO.EMPLOYEES+");
    p->vbGrid->clearSelection();
    for (int r = 4; r <= 6; ++r)
        p->vbGrid->selectionModel()->select(p->Granted().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    p->chkAdmin->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    const ScriptSection s = p->GetSQL("SCOTT");
    EXPECT_EQ(s.heading, "Granted Object Privileges");
    EXPECT_EQ(s.statements, QStringList({"REVOKE SELECT ON \"DEMO\".\"EMPLOYEES\" FROM \"SCOTT\"",
                                         "GRANT INSERT ON \"SCOTT\".\"BONUS\" TO \"SCOTT\" ",
                                         "GRANT SELECT ON \"SCOTT\".\"BONUS\" TO \"SCOTT\" ",
                                         "GRANT UPDATE ON \"SCOTT\".\"BONUS\" TO \"SCOTT\" ",
                                         "GRANT INSERT ON \"SCOTT\".\"EMP\" TO \"SCOTT\" WITH GRANT OPTION",
                                         "GRANT SELECT ON \"SCOTT\".\"EMP\" TO \"SCOTT\" WITH GRANT OPTION",
                                         "GRANT UPDATE ON \"SCOTT\".\"EMP\" TO \"SCOTT\" WITH GRANT OPTION"}));
    // the removed row comes back as loaded: nothing to revoke any more
    Select(p->lvObjects, {});
    p->cmbUser->setEditText("DEMO");
    auto* employees = new QTreeWidgetItem(QStringList{"EMPLOYEES"});
    p->lvObjects->addTopLevelItem(employees);
    employees->setSelected(true);
    Select(p->lvPrivileges, {"SELECT"});
    p->AddSelectedGrants();
    EXPECT_FALSE(p->GetSQL(QString()).statements.join("\n").contains("REVOKE"));
}

TEST_F(ObjectTab, TheTabsOwnMessages)
{
    auto p = Panel("USER");
    Select(p->lvPrivileges, {"SELECT"});
    p->AddSelectedGrants();
    EXPECT_EQ(dialogs.Last().text, "Please select schema.");
    p->Refresh("SCOTT", false);
    Loaded(*p);
    dialogs.shown.clear();
    p->vbGrid->clearSelection();
    p->chkAdmin->click();
    EXPECT_EQ(dialogs.Last().text, "Please select at least one granted privilege.");
    EXPECT_FALSE(p->chkAdmin->isChecked()); // the box keeps its new state
    EXPECT_EQ(Shown(*p), QStringList({"SELECT DEMO.EMPLOYEES", "UPDATE DEMO.EMPLOYEES+"}));
    // nothing selected to add: nothing happens, nothing is said
    dialogs.shown.clear();
    Select(p->lvObjects, {});
    p->AddSelectedGrants();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(p->Granted().rowCount(), 2);
    // a double click on a user's check box column removes nothing
    p->vbGrid->selectRow(0);
    emit p->vbGrid->doubleClicked(p->Granted().index(0, 3));
    EXPECT_EQ(p->Granted().rowCount(), 2);
}

TEST_F(ObjectTab, ARoleHasNoGrantOption)
{
    auto p = Panel("ROLE");
    p->Refresh("APP_ROLE", false);
    Loaded(*p);
    EXPECT_EQ(p->Granted().columnCount(), 3);
    EXPECT_TRUE(p->chkAdmin->isHidden());
    // a double click anywhere removes; the loaded row is revoked, never regranted
    p->vbGrid->selectRow(1);
    emit p->vbGrid->doubleClicked(p->Granted().index(1, 2));
    EXPECT_EQ(p->GetSQL(QString()).statements,
              QStringList({"REVOKE UPDATE ON \"DEMO\".\"EMPLOYEES\" FROM \"APP_ROLE\""}));
}

TEST_F(ObjectTab, ASortOrdersTheScriptAndAFailingLoadEmptiesTheGrid)
{
    auto p = Panel("USER");
    p->Refresh("SCOTT", false);
    Loaded(*p);
    p->vbGrid->selectAll();
    p->RemoveSelectedGrants();
    p->SortBy(0);
    p->SortBy(1);
    p->SortBy(0); // its own order turns: descending
    EXPECT_EQ(p->GetSQL(QString()).statements,
              QStringList({"REVOKE UPDATE ON \"DEMO\".\"EMPLOYEES\" FROM \"SCOTT\"",
                           "REVOKE SELECT ON \"DEMO\".\"EMPLOYEES\" FROM \"SCOTT\""}));
    driver->OnError(kGranted, 942, "table or view does not exist");
    p->Refresh("SCOTT", false);
    Loaded(*p);
    EXPECT_EQ(p->Granted().rowCount(), 0);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_TRUE(p->GetSQL(QString()).IsEmpty());
}

TEST_F(ObjectTab, AServerWithoutTheTypeColumnIsReadWithoutIt)
{
    driver->OnError(kGranted, 904, "\"TYPE\": invalid identifier");
    driver->OnQuery(kGrantedBefore12c, {"PRIVILEGE", "OWNER", "TABLE_NAME", "GRANTABLE"},
                    Cells({{"SELECT", "DEMO", "EMPLOYEES", "YES"}}));
    auto p = Panel("USER");
    p->Refresh("SCOTT", false);
    Loaded(*p);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(Shown(*p), QStringList({"SELECT DEMO.EMPLOYEES+"}));
    EXPECT_EQ(driver->LastStatement().Bound("username").ToString(), "SCOTT");
    p->vbGrid->selectRow(0);
    p->RemoveSelectedGrants();
    EXPECT_EQ(p->GetSQL(QString()).statements, QStringList({"REVOKE SELECT ON \"DEMO\".\"EMPLOYEES\" FROM \"SCOTT\""}));
}
