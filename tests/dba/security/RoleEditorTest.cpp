// The role editor: its grant grids tracked by load mark, the script that turns a loaded role
// into the edited one, the object tree that reads a type once, and the editor itself over a
// scripted server (the exact SQL it sends, the row button, the assigned users' commands).
#include "dba/security/AppliedEditor.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleObjectTree.h"
#include "dba/security/RoleScript.h"
#include "dba/security/UserList.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucRole.h"
#include "dba/security/ucRoleDetails.h"
#include "objects/RecordingOpeners.h"
#include "common/DialogOpeners.h"
#include "platform/WorkerThread.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/HeldStatement.h"
#include "support/ora/ScriptedFixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
// The data rows as "name:mark", "h" added for a hidden row, "*" for an option "Yes".
QString Picture(const RoleGrantGrid& g)
{
    QStringList out;
    for (const GrantRowState& r : g.Rows())
        out << r.names.join(u'.') + u':' + QString::number(r.mark) + (r.hidden ? QStringLiteral("h") : QString())
                   + (r.option == QLatin1String("Yes") ? QStringLiteral("*") : QString());
    return out.join(u' ');
}

void Prepare(FlexGrid& f, int cols)
{
    f.setCols(cols);
    f.setRows(1);
}
} // namespace

TEST(RoleGrantGrid, EditsAreKeptByLoadMarkWhateverMovesAboveThem)
{
    RecordingDialogs dialogs;
    FlexGrid f;
    Prepare(f, 3);
    RoleGrantGrid g(&f, 1, 2);
    g.Load({{"B", "Yes"}, {"D", ""}});
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* picture;
        int current;
    };
    const auto at = [&](int row, int col) {
        f.setRow(row);
        f.setCol(col);
    };
    const Step steps[] = {
        {"loaded", [] {}, "B:1* D:2", -1},
        {"added in sorted place above loaded rows", [&] { g.Add({"C"}); g.Add({"A"}); }, "A:0 B:1* C:0 D:2", -1},
        {"option of loaded D on", [&] { at(4, 2); g.ToggleOption(); }, "A:0 B:1* C:0 D:2*", 4},
        {"a click in the name column switches nothing", [&] { at(1, 1); g.ToggleOption(); }, "A:0 B:1* C:0 D:2*", 1},
        {"loaded B removed: hidden, the next row current", [&] { at(2, 1); g.RemoveCurrent(); }, "A:0 B:1h* C:0 D:2*", 3},
        {"the hidden B still counts: added again it is refused", [&] { g.Add({"B"}); }, "A:0 B:1h* C:0 D:2*", 3},
        {"added C removed: gone", [&] { at(3, 1); g.RemoveCurrent(); }, "A:0 B:1h* D:2*", 3},
        {"loaded D, the last row, removed: the shown row above is current", [&] { at(3, 1); g.RemoveCurrent(); },
         "A:0 B:1h* D:2h*", 1},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Picture(g), s.picture) << s.what;
        if (s.current > 0) {
            EXPECT_EQ(f.Row(), s.current) << s.what;
        }
    }
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "This item is already selected !");
    // the loaded option goes with the mark, not with the row the row now stands in
    const QVector<GrantRowState> rows = g.Rows();
    EXPECT_EQ(rows[1].loadedOption, "Yes");
    EXPECT_EQ(rows[2].loadedOption, "");

    // an added row that is the only one is emptied and hidden; the next add goes after it
    FlexGrid lone;
    Prepare(lone, 3);
    RoleGrantGrid only(&lone, 1, 2);
    only.Add({"X"});
    lone.setRow(1);
    only.RemoveCurrent();
    EXPECT_EQ(Picture(only), ":0h");
    only.Add({"Y"});
    EXPECT_EQ(Picture(only), ":0h Y:0");
    // a load starts again from the server's rows
    only.Load({{"Z", "Yes"}});
    EXPECT_EQ(Picture(only), "Z:1*");
    EXPECT_GT(lone.RowHeight(1), 0);
}

TEST(RoleScript, IdentificationAndRowStatesGiveTheStatements)
{
    using M = RoleMethod;
    const auto row = [](QStringList names, const char* option, int mark, bool hidden, const char* loaded = "",
                        const char* type = "") {
        GrantRowState s;
        s.names = std::move(names);
        s.option = QString::fromUtf8(option);
        s.loadedOption = QString::fromUtf8(loaded);
        s.mark = mark;
        s.hidden = hidden;
        s.type = QString::fromUtf8(type);
        return s;
    };
    struct Case {
        const char* what;
        M was, now;
        const char* password;
        QVector<GrantRowState> roles, system, objects;
        QStringList statements;
    };
    const Case cases[] = {
        {"nothing changed", M::Password, M::Password, "", {row({"CONNECT"}, "Yes", 1, false, "Yes")}, {}, {}, {}},
        {"password to none: NOT IDENTIFIED alone", M::Password, M::None, "", {}, {}, {}, {"ALTER ROLE \"R1\" NOT IDENTIFIED"}},
        {"password to external: once", M::Password, M::External, "", {}, {}, {}, {"ALTER ROLE \"R1\" IDENTIFIED EXTERNALLY"}},
        {"password to global", M::Password, M::Global, "", {}, {}, {}, {"ALTER ROLE \"R1\" IDENTIFIED GLOBALLY"}},
        {"a new password", M::Password, M::Password, "Pw1", {}, {}, {}, {"ALTER ROLE \"R1\" IDENTIFIED BY \"Pw1\""}},
        {"none to password", M::None, M::Password, "Pw1", {}, {}, {}, {"ALTER ROLE \"R1\" IDENTIFIED BY \"Pw1\""}},
        {"added rows: a GRANT each, the blank kept before the end",
         M::None, M::None, "", {row({"CONNECT"}, "Yes", 0, false)}, {row({"CREATE VIEW"}, "", 0, false)},
         {row({"SELECT", "DEMO", "EMPLOYEES"}, "", 0, false, "", "TABLE")},
         {"GRANT \"CONNECT\" TO \"R1\" WITH ADMIN OPTION", "GRANT CREATE VIEW TO \"R1\" ",
          "GRANT SELECT ON \"DEMO\".\"EMPLOYEES\"  TO \"R1\" "}},
        {"admin option on: the GRANT alone; off: REVOKE then GRANT",
         M::None, M::None, "", {row({"DBA"}, "Yes", 1, false, ""), row({"RESOURCE"}, "", 2, false, "Yes")}, {}, {},
         {"GRANT \"DBA\" TO \"R1\" WITH ADMIN OPTION", "REVOKE \"RESOURCE\" FROM \"R1\"", "GRANT \"RESOURCE\" TO \"R1\" "}},
        {"a removed loaded row: REVOKE, also with its option changed before",
         M::None, M::None, "", {}, {row({"CREATE SESSION"}, "Yes", 3, true, "")},
         {row({"SELECT", "DEMO", "DEPT"}, "", 1, true, "", "TABLE")},
         {"REVOKE CREATE SESSION FROM \"R1\"", "REVOKE SELECT ON \"DEMO\".\"DEPT\" FROM \"R1\""}},
        {"an emptied hidden row, an unchanged loaded object row: nothing",
         M::External, M::External, "", {row({""}, "", 0, true)}, {}, {row({"SELECT", "DEMO", "DEPT"}, "", 1, false)}, {}},
        {"a directory is named without a schema", M::None, M::None, "", {}, {},
         {row({"READ", "SYS", "DATA_DIR"}, "", 0, false, "", "DIRECTORY"), row({"WRITE", "SYS", "LOG_DIR"}, "", 2, true, "", "DIRECTORY")},
         {"GRANT READ ON DIRECTORY \"DATA_DIR\"  TO \"R1\" ", "REVOKE WRITE ON DIRECTORY \"LOG_DIR\" FROM \"R1\""}},
        {"identification first, then roles, system and objects in grid order", M::None, M::External, "",
         {row({"B"}, "", 0, false), row({"A"}, "", 1, true)}, {row({"ALTER SESSION"}, "", 0, false)}, {},
         {"ALTER ROLE \"R1\" IDENTIFIED EXTERNALLY", "GRANT \"B\" TO \"R1\" ", "REVOKE \"A\" FROM \"R1\"",
          "GRANT ALTER SESSION TO \"R1\" "}},
    };
    for (const Case& c : cases) {
        RoleEdits e;
        e.role = "R1";
        // the name box never names another role than the loaded one
        e.page = RolePage{"OTHER", c.now, QString::fromUtf8(c.password), QString::fromUtf8(c.password)};
        e.record = RoleRecord{true, c.was};
        e.roles = c.roles;
        e.system = c.system;
        e.objects = c.objects;
        QStringList statements;
        QString refusal;
        ASSERT_TRUE(RoleScript::Build(e, statements, refusal)) << c.what;
        EXPECT_EQ(statements, c.statements) << c.what;
    }
    EXPECT_EQ(RoleScript::Text({"GRANT X TO \"R1\" ", "REVOKE Y FROM \"R1\""}), "GRANT X TO \"R1\" ;\r\nREVOKE Y FROM \"R1\";\r\n");

    RoleEdits none;
    QStringList statements{"left over"};
    QString refusal;
    EXPECT_FALSE(RoleScript::Build(none, statements, refusal));
    EXPECT_EQ(refusal, "Choose a role in the list first.");
    EXPECT_TRUE(statements.isEmpty());
    RoleEdits quoted;
    quoted.role = "R1";
    quoted.record = RoleRecord{true, M::None};
    quoted.page = RolePage{"R1", M::Password, "a\"b", "a\"b"};
    EXPECT_FALSE(RoleScript::Build(quoted, statements, refusal));
    EXPECT_EQ(refusal, "The password holds a double quote, which a quoted password cannot hold.");
}

namespace {
class RoleObjectTreeScripted : public ScriptedFixture {
protected:
    int Reads() const { return int(driver->Statements().count(RoleObjectTree::ObjectsQuery())); }
    // an expansion comes back by itself
    bool Expanded(RoleObjectTree& t, QTreeWidgetItem* node)
    {
        const bool asked = t.Expand(node);
        EXPECT_TRUE(WaitFor([&] { return !t.Busy(); }, 20000));
        return asked;
    }
    QTreeWidget tree;
    WorkerThread worker;
    RecordingDialogs dialogs;
};
} // namespace

TEST_F(RoleObjectTreeScripted, ATypeIsReadOnceAnEmptyTypeAgain)
{
    driver->OnQuery(RoleObjectTree::UsersQuery(), QStringList{"USERNAME"}, {{OraValue("DEMO")}, {OraValue("SCOTT")}});
    driver->OnQuery(RoleObjectTree::ObjectsQuery(), QStringList{"OBJECT_NAME"}, {{OraValue("DEPT")}, {OraValue("EMPLOYEES")}});
    RoleObjectTree t(&tree);
    t.SetSource(db, &worker);
    bool loaded = false;
    t.Load([&](bool ok) { loaded = ok; });
    EXPECT_FALSE(tree.isEnabled()) << "greyed until the schemas are back";
    ASSERT_TRUE(WaitFor([&] { return !t.Busy(); }, 20000));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(tree.isEnabled());
    QTreeWidgetItem* root = tree.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Schemas");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* demo = root->child(0);
    EXPECT_EQ(RoleObjectTree::Key(demo), "main-DEMO");
    ASSERT_EQ(demo->childCount(), ObjectPrivilegeTable::Types().size());
    EXPECT_EQ(demo->child(0)->text(0), "DIRECTORY");
    EXPECT_EQ(demo->child(3)->text(0), "LIBRARY");
    QTreeWidgetItem* table = t.Find("main-DEMO-TABLE");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->childCount(), 1); // the placeholder
    EXPECT_EQ(Reads(), 0);

    // expanded, closed and expanded again before the rows are back: read once
    EXPECT_TRUE(t.Expand(table));
    EXPECT_EQ(table->child(0)->text(0), "Loading...");
    table->setExpanded(false);
    EXPECT_FALSE(t.Expand(table));
    ASSERT_TRUE(WaitFor([&] { return !t.Busy(); }, 20000));
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToInvariantString(), "DEMO");
    EXPECT_EQ(driver->LastStatement().Bound("objtype").ToInvariantString(), "TABLE");
    ASSERT_EQ(table->childCount(), 2); // the first took the placeholder's place
    EXPECT_EQ(table->child(0)->text(0), "DEPT");
    EXPECT_EQ(RoleObjectTree::Key(table->child(1)), "main-DEMO-TABLE-EMPLOYEES");
    EXPECT_TRUE(RoleObjectTree::IsObject(table->child(1)));
    EXPECT_EQ(RoleObjectTree::TypeOf(table->child(1)), "TABLE");
    EXPECT_EQ(RoleObjectTree::SchemaOf(table->child(1)), "DEMO");
    EXPECT_FALSE(t.Expand(table)); // read once
    EXPECT_FALSE(t.Expand(demo));
    EXPECT_EQ(Reads(), 1);

    driver->OnQuery(RoleObjectTree::ObjectsQuery(), QStringList{"OBJECT_NAME"}, {});
    QTreeWidgetItem* sequence = t.Find("main-SCOTT-SEQUENCE");
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(Expanded(t, sequence));
    EXPECT_EQ(sequence->childCount(), 1);
    EXPECT_FALSE(RoleObjectTree::IsObject(sequence->child(0)));
    EXPECT_EQ(sequence->child(0)->text(0), "");
    EXPECT_TRUE(Expanded(t, sequence)); // nothing found: asked again
    EXPECT_EQ(Reads(), 3);

    driver->OnError(RoleObjectTree::ObjectsQuery(), 942, "table or view does not exist");
    EXPECT_TRUE(Expanded(t, t.Find("main-SCOTT-VIEW")));
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(t.Find("main-SCOTT-VIEW")->childCount(), 1);
}

namespace {
class RoleEditorScripted : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(kList, QStringList{"ROLE", "PASSWORD_REQUIRED"},
                        {{OraValue("APPROLE"), OraValue("YES")}, {OraValue("CONNECT"), OraValue("NO")}, {OraValue("EXTROLE"), OraValue("EXTERNAL")}});
        driver->OnQuery(RoleObjectTree::UsersQuery(), QStringList{"USERNAME"}, {{OraValue("DEMO")}});
        driver->OnQuery(kPrivileges, QStringList{"NAME"}, {{OraValue("CREATE SESSION")}, {OraValue("CREATE VIEW")}});
        driver->OnQuery(kRoles, QStringList{"ROLE"}, {{OraValue("APPROLE")}, {OraValue("CONNECT")}, {OraValue("RESOURCE")}});
        driver->OnQuery(kRole, QStringList{"ROLE", "PASSWORD_REQUIRED"}, {{OraValue("APPROLE"), OraValue("YES")}});
        driver->OnQuery(kGranted, QStringList{"GRANTED_ROLE", "ADMIN_OPTION"}, {{OraValue("RESOURCE"), OraValue("NO")}});
        driver->OnQuery(kSystem, QStringList{"PRIVILEGE", "ADMIN_OPTION"}, {{OraValue("CREATE SESSION"), OraValue("YES")}});
        driver->OnQuery(kObjects, QStringList{"PRIVILEGE", "OWNER", "TABLE_NAME", "GRANTABLE", "TYPE"},
                        {{OraValue("SELECT"), OraValue("DEMO"), OraValue("EMP"), OraValue("NO"), OraValue("TABLE")}});
        driver->OnQuery(kGrantees, QStringList{"USERNAME", "ADMIN_OPTION", "DEFAULT_ROLE", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE",
                                               "TEMPORARY_TABLESPACE", "LOCK_DATE", "EXPIRY_DATE", "CREATED"},
                        {{OraValue("APPUSER"), OraValue("NO"), OraValue("YES"), OraValue("OPEN"), OraValue("USERS"), OraValue("TEMP"),
                          OraValue(), OraValue(), OraValue("2026-01-01")},
                         {OraValue("LOCKUSR"), OraValue("NO"), OraValue("YES"), OraValue("EXPIRED & LOCKED"), OraValue("USERS"),
                          OraValue("TEMP"), OraValue("2026-02-01"), OraValue(), OraValue("2026-01-01")}});
    }
    ucRole* Editor()
    {
        auto* r = new ucRole(&window);
        r->SetDatabase(db);
        r->InitObject();
        Settled(r);
        return r;
    }
    int Count(const QString& sql) const { return int(driver->Statements().count(sql)); }
    // The last call of that text.
    ScriptedDriver::Call Call(const QString& sql) const
    {
        ScriptedDriver::Call found;
        for (const auto& c : driver->Calls())
            if (c.sql == sql)
                found = c;
        return found;
    }
    static QStringList Column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }

    const QString kList = "select * from dba_roles where role like :object order by 1 ";
    const QString kPrivileges = "select  name from SYSTEM_PRIVILEGE_MAP order by 1";
    const QString kRoles = "select  role  from DBA_ROLES order by 1";
    const QString kRole = "select role, password_required  from dba_roles where role=:username";
    const QString kGranted = "select granted_role, admin_option from dba_role_privs where grantee=:username";
    const QString kSystem = "select privilege,admin_option from dba_sys_privs where grantee=:username";
    const QString kObjects = "select PRIVILEGE,owner, table_name, grantable, type from dba_tab_privs where grantee=:username order by 3";
    const QString kGrantees = "select username,admin_option,default_role, ACCOUNT_STATUS , DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, "
                              "LOCK_DATE , EXPIRY_DATE , CREATED   from dba_role_privs, dba_users where grantee = username and "
                              "granted_role =:role order by 1";
    RecordingDialogs dialogs;
    QWidget window;
};
} // namespace

TEST_F(RoleEditorScripted, ARoleLoadsWithTheQueriesItNamesAndOnlyItsChangesAreSent)
{
    ucRole* r = Editor();
    EXPECT_EQ(driver->Statements(), QStringList({kList, RoleObjectTree::UsersQuery(), kPrivileges, kRoles}));
    EXPECT_EQ(Call(kList).Bound("object").ToInvariantString(), "%%");
    EXPECT_EQ(r->RoleNames(), QStringList({"APPROLE", "CONNECT", "EXTROLE"}));
    EXPECT_EQ(r->lvRole->topLevelItemCount(), 3);
    EXPECT_EQ(r->lvSystem->topLevelItemCount(), 2);
    r->InitObject(); // once only
    EXPECT_EQ(Count(kList), 1);

    ASSERT_TRUE(r->SelectRole("APPROLE"));
    Settled(r);
    EXPECT_EQ(driver->Statements().mid(4), QStringList({kRole, kGranted, kSystem, kObjects, kGrantees}));
    for (const QString& sql : {kGranted, kSystem, kObjects})
        EXPECT_EQ(Call(sql).Bound("username").ToInvariantString(), "APPROLE");
    EXPECT_EQ(driver->LastStatement().Bound("role").ToInvariantString(), "APPROLE");
    EXPECT_TRUE(r->General->optPassword->isChecked());
    EXPECT_EQ(Column(r->flexRole, 1), QStringList({"RESOURCE"}));
    EXPECT_EQ(Column(r->flexSystem, 2), QStringList({"Yes"}));
    EXPECT_EQ(Column(r->flexObject, 3), QStringList({"EMP"}));
    ASSERT_EQ(r->lvUsers->topLevelItemCount(), 2);
    EXPECT_EQ(r->lvUsers->topLevelItem(1)->text(3), "EXPIRED & LOCKED");
    EXPECT_EQ(r->lvUsers->topLevelItem(1)->text(6), "2026-02-01");
    Applied(r);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");

    r->lvRole->setCurrentItem(r->lvRole->findItems("CONNECT", Qt::MatchExactly).value(0));
    r->AddAvailable(0);
    r->flexRole->setRow(1); // CONNECT sorts before the loaded RESOURCE
    r->flexRole->setCol(2);
    r->GridClick(0);
    r->flexSystem->setRow(1);
    r->flexSystem->setCol(1);
    r->RemoveRow(1);
    r->General->txtPassword->setText("Sekret1");
    r->General->txtPassword2->setText("Sekret1");
    r->ShowSQL();
    EXPECT_EQ(r->ScriptCaption(), " Script ");
    EXPECT_EQ(r->ScriptText(), "ALTER ROLE \"APPROLE\" IDENTIFIED BY \"********\";\r\n"
                               "GRANT \"CONNECT\" TO \"APPROLE\" WITH ADMIN OPTION;\r\n"
                               "REVOKE CREATE SESSION FROM \"APPROLE\";\r\n");

    driver->OnExecute("ALTER ROLE \"APPROLE\" IDENTIFIED BY \"Sekret1\"");
    driver->OnError("GRANT \"CONNECT\" TO \"APPROLE\" WITH ADMIN OPTION", 1031, "insufficient privileges");
    const int loads = Count(kRole);
    Applied(r);
    EXPECT_EQ(Sent(), QStringList({"ALTER ROLE \"APPROLE\" IDENTIFIED BY \"Sekret1\"", "GRANT \"CONNECT\" TO \"APPROLE\" WITH ADMIN OPTION"}));
    EXPECT_EQ(r->ScriptCaption(), " Execution Results ");
    EXPECT_EQ(r->ScriptText(), "\r\nSQL>ALTER ROLE \"APPROLE\" IDENTIFIED BY \"********\"\r\nCommand executed successfully\r\n"
                               "\r\nSQL>GRANT \"CONNECT\" TO \"APPROLE\" WITH ADMIN OPTION\r\nORA-01031: insufficient privileges\r\n");
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    for (const auto& d : dialogs.shown)
        EXPECT_FALSE(d.text.contains("Sekret1")) << qPrintable(d.text);
    // read again after the run: the grids hold the server's state, nothing is left to send twice
    EXPECT_EQ(Count(kRole), loads + 1);
    EXPECT_EQ(Column(r->flexRole, 1), QStringList({"RESOURCE"}));
    EXPECT_TRUE(r->ScriptShown());
    EXPECT_TRUE(r->cmdCreate->isEnabled());
}

TEST_F(RoleEditorScripted, TheRowButtonSitsOverTheCurrentRowAndTheDeleteKeyRemovesIt)
{
    ucRole* r = Editor();
    window.resize(1100, 700);
    r->resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(r->SelectRole("APPROLE"));
    Settled(r);
    r->SelectTab("System");
    Settled(r);
    QCoreApplication::processEvents();
    r->lvSystem->setCurrentItem(r->lvSystem->findItems("CREATE VIEW", Qt::MatchExactly).value(0));
    r->AddAvailable(1);
    EXPECT_EQ(Column(r->flexSystem, 1), QStringList({"CREATE SESSION", "CREATE VIEW"}));
    EXPECT_FALSE(r->cmdDelSystem->isVisible());
    const QRect cell = r->flexSystem->visualRect(r->flexSystem->model()->index(1, 1)); // row 2, the option column
    QTest::mouseClick(r->flexSystem->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(r->flexSystem->TextMatrix(2, 2), "Yes");
    ASSERT_TRUE(r->cmdDelSystem->isVisible());
    const QPoint buttonAt = r->cmdDelSystem->geometry().center();
    const QPoint rowAt = r->flexSystem->viewport()->mapTo(r->cmdDelSystem->parentWidget(), cell.center());
    EXPECT_NEAR(buttonAt.y(), rowAt.y(), 3);
    EXPECT_LT(buttonAt.x(), r->flexSystem->viewport()->mapTo(r->cmdDelSystem->parentWidget(), QPoint()).x());
    EXPECT_FALSE(r->cmdDelRole->isVisible());
    window.resize(1000, 650); // the rows move: the button goes until the next click
    r->resize(1000, 650);
    QCoreApplication::processEvents();
    EXPECT_FALSE(r->cmdDelSystem->isVisible());
    QTest::mouseClick(r->flexSystem->viewport(), Qt::LeftButton, Qt::NoModifier,
                      r->flexSystem->visualRect(r->flexSystem->model()->index(1, 0)).center());
    EXPECT_TRUE(r->cmdDelSystem->isVisible());
    EXPECT_EQ(r->flexSystem->TextMatrix(2, 2), "Yes"); // a click in the name column switches nothing

    // the added row goes; the loaded one is hidden and no row is left for the button
    QTest::keyClick(r->flexSystem, Qt::Key_Delete);
    EXPECT_EQ(Column(r->flexSystem, 1), QStringList({"CREATE SESSION"}));
    EXPECT_TRUE(r->cmdDelSystem->isVisible());
    r->cmdDelSystem->click();
    EXPECT_EQ(r->flexSystem->RowHeight(1), 0);
    EXPECT_FALSE(r->cmdDelSystem->isVisible());
    r->ShowSQL();
    EXPECT_EQ(r->ScriptText(), "REVOKE CREATE SESSION FROM \"APPROLE\";\r\n");
    // another tab hides the buttons; the object grid offers no grant option
    r->SelectTab("Object");
    Settled(r);
    EXPECT_EQ(r->flexObject->Cols(), 5);
    EXPECT_TRUE(r->flexObject->isColumnHidden(3));
    EXPECT_EQ(r->flexObject->TextMatrix(0, 3), "Object");
}

TEST_F(RoleEditorScripted, TheToolbarsActOnTheLoadedRoleAndTheListedRoles)
{
    ucRole* r = Editor();
    EXPECT_EQ(r->Toolbar2->Button("assign")->toolTip(), "Assign the selected users to the role");
    EXPECT_EQ(r->Toolbar2->Button("remove")->toolTip(), "Remove the selected users from the role");
    EXPECT_FALSE(r->cmdHelp->isVisibleTo(r));
    EXPECT_FALSE(r->cmdCancel->isVisibleTo(r));
    ASSERT_TRUE(r->SelectRole("APPROLE"));
    Settled(r);
    QStringList executed;
    QString question;
    DialogOpeners::RegisterExecuteDialog([&](const DialogOpeners::ExecuteRequest& q) {
        executed << q.statement;
        question = q.question;
        return true;
    });
    r->UsersToolbarClick("remove"); // nobody selected
    EXPECT_TRUE(executed.isEmpty());
    r->General->txtUsername->setText("OTHER"); // never the role acted on
    for (int i = 0; i < 2; ++i)
        r->lvUsers->topLevelItem(i)->setSelected(true);
    r->General->optNone->setChecked(true); // an edit not applied yet
    const int loads = Count(kRole), users = Count(kGrantees);
    r->UsersToolbarClick("remove");
    Settled(r);
    DialogOpeners::RegisterExecuteDialog(nullptr);
    EXPECT_EQ(executed, QStringList({"REVOKE \"APPROLE\" FROM \"APPUSER\";\r\nREVOKE \"APPROLE\" FROM \"LOCKUSR\";\r\n"}));
    EXPECT_EQ(question, "Revoke the selected users from APPROLE");
    // who holds the role is read again, and nothing else: the edit stays
    EXPECT_EQ(Count(kGrantees), users + 1);
    EXPECT_EQ(Count(kRole), loads);
    EXPECT_TRUE(r->General->optNone->isChecked());

    dialogs.Answer(QString("APP"));
    r->ToolbarClick("search");
    Settled(r);
    EXPECT_EQ(driver->LastStatement().Bound("object").ToInvariantString(), "%APP%");
    dialogs.Answer(QString("  "));
    const int lists = Count(kList);
    r->ToolbarClick("search"); // blank: nothing
    EXPECT_EQ(Count(kList), lists);
    r->ToolbarClick("switch");
    Settled(r);
    EXPECT_TRUE(r->DetailedList());
    EXPECT_EQ(driver->LastStatement().Bound("object").ToInvariantString(), "%%");
    EXPECT_EQ(r->lvRoles->columnCount(), 2);
    EXPECT_FALSE(r->lvRoles->isHeaderHidden());
    EXPECT_EQ(r->lvRoles->topLevelItem(2)->text(1), "EXTERNAL");
    r->SortRoles(0); // a first click sorts descending, the next ascending
    EXPECT_EQ(r->lvRoles->topLevelItem(0)->text(0), "EXTROLE");
    r->SortRoles(0);
    EXPECT_EQ(r->lvRoles->topLevelItem(0)->text(0), "APPROLE");
    r->ToolbarClick("switch");
    Settled(r);
    EXPECT_TRUE(r->lvRoles->isHeaderHidden());
    EXPECT_EQ(r->lvRoles->columnCount(), 1);

    RecordingOpeners openers;
    r->lvRoles->clearSelection();
    r->ToolbarClick("delete"); // none selected: no dialog
    EXPECT_TRUE(openers.calls.isEmpty());
    r->lvRoles->topLevelItem(2)->setSelected(true);
    r->lvRoles->topLevelItem(0)->setSelected(true);
    r->ToolbarClick("delete");
    Settled(r);
    ASSERT_EQ(openers.calls.size(), 1);
    EXPECT_EQ(openers.calls[0].request.names, "APPROLE\tEXTROLE\t");
    EXPECT_EQ(openers.calls[0].request.objectType, "ROLE");
    // the tabs still show the role loaded before
    EXPECT_EQ(r->LoadedRole(), "APPROLE");
}

TEST_F(RoleEditorScripted, TheWindowMakesItsEditorAtTheTabAndClosesOnlyAfterTheRunningStatement)
{
    driver->OnQuery(UserList::Query(false, false), QStringList{"USERNAME", "ACCOUNT_STATUS"}, {{OraValue("DEMO"), OraValue("OPEN")}});
    QPointer<frmSecurity> w = new frmSecurity;
    w->oraDatabase = db;
    w->LoadWindow();
    Settled(w.data());
    EXPECT_EQ(w->RoleEditor(), nullptr);
    EXPECT_EQ(Count(kList), 0);
    w->TabClick("roleeditor");
    Settled(w.data());
    ucRole* r = w->RoleEditor();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Count(kList), 1);
    w->TabClick("users");
    Settled(w.data());
    // the wheel or the arrow keys change the tab as a click does: made once, its lists read once
    for (int i = 0; i < w->TabStrip1->count(); ++i)
        if (w->TabStrip1->tabData(i).toString() == "roleeditor")
            w->TabStrip1->setCurrentIndex(i);
    EXPECT_EQ(w->RoleEditor(), r);
    EXPECT_EQ(static_cast<QStackedWidget*>(r->parentWidget())->currentWidget(), r);
    EXPECT_EQ(Count(kList), 1);

    ASSERT_TRUE(r->SelectRole("APPROLE"));
    Settled(r);
    r->General->optNone->setChecked(true);
    r->flexRole->setRow(1);
    r->flexRole->setCol(1);
    r->RemoveRow(0);
    bool disabled = false;
    const HeldStatement held(*driver, "ALTER ROLE \"APPROLE\" NOT IDENTIFIED", [&] {
        disabled = !r->cmdCreate->isEnabled() && !r->lvRoles->isEnabled() && !r->TabStrip1->isEnabled();
        w->close(); // held until the statement ends
    });
    driver->OnExecute("REVOKE \"RESOURCE\" FROM \"APPROLE\"");
    const int loads = Count(kRole);
    r->Apply();
    EXPECT_TRUE(WaitFor([&] { return w.isNull(); }, 5000));
    EXPECT_TRUE(disabled);
    EXPECT_EQ(Sent(), QStringList({"ALTER ROLE \"APPROLE\" NOT IDENTIFIED"}));
    EXPECT_EQ(Count(kRole), loads); // no reload on the way out
}

TEST_F(RoleEditorScripted, TheListReadsTheIdentificationByNameAndKeepsItsRowsWhenARereadFails)
{
    // a later release: ROLE_ID stands second
    driver->OnQuery(kList, QStringList{"ROLE", "ROLE_ID", "PASSWORD_REQUIRED"},
                    {{OraValue("APPROLE"), OraValue("101"), OraValue("YES")}, {OraValue("CONNECT"), OraValue("2"), OraValue("NO")}});
    // and a server without DBA_TAB_PRIVS.TYPE: the object grants are read without it
    driver->OnError(kObjects, 904, "\"TYPE\": invalid identifier");
    const QString untyped = "select PRIVILEGE,owner, table_name, grantable from dba_tab_privs where grantee=:username order by 3";
    driver->OnQuery(untyped, QStringList{"PRIVILEGE", "OWNER", "TABLE_NAME", "GRANTABLE"},
                    {{OraValue("SELECT"), OraValue("DEMO"), OraValue("EMP"), OraValue("NO")}});
    ucRole* r = Editor();
    r->ToolbarClick("switch");
    Settled(r);
    ASSERT_EQ(r->lvRoles->topLevelItemCount(), 2);
    EXPECT_EQ(r->lvRoles->topLevelItem(0)->text(1), "YES");
    EXPECT_EQ(r->lvRoles->topLevelItem(1)->text(1), "NO");
    ASSERT_TRUE(r->SelectRole("APPROLE"));
    Settled(r);
    EXPECT_EQ(r->LoadedRole(), "APPROLE");
    EXPECT_EQ(Column(r->flexObject, 3), QStringList({"EMP"}));

    r->SortRoles(0);
    EXPECT_EQ(r->lvRoles->topLevelItem(0)->text(0), "CONNECT");
    driver->OnError(kList, 1031, "insufficient privileges");
    r->ToolbarClick("refresh");
    Settled(r);
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    EXPECT_EQ(r->RoleNames(), QStringList({"CONNECT", "APPROLE"}));

    // the wheel or the keys change the tab: the page follows
    r->TabStrip1->setCurrentIndex(3);
    EXPECT_EQ(r->CurrentTab(), "Object");
    EXPECT_TRUE(r->TreeObject->isVisibleTo(r));
}
