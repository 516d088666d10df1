// The role editor: its grant grids tracked by load mark, the script that turns a loaded role
// into the edited one, the object tree that reads a type once, and the editor itself over a
// scripted server (the exact SQL it sends, the row button, the assigned users' commands).
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleObjectTree.h"
#include "dba/security/RoleScript.h"
#include "dba/security/ucRole.h"
#include "dba/security/ucRoleDetails.h"
#include "objects/RecordingOpeners.h"
#include "common/DialogOpeners.h"
#include "platform/WorkerThread.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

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
        if (s.current > 0)
            EXPECT_EQ(f.Row(), s.current) << s.what;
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
    ASSERT_TRUE(t.Load());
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

    EXPECT_TRUE(t.Expand(table));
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
    EXPECT_TRUE(t.Expand(sequence));
    EXPECT_EQ(sequence->childCount(), 1);
    EXPECT_FALSE(RoleObjectTree::IsObject(sequence->child(0)));
    EXPECT_TRUE(t.Expand(sequence)); // nothing found: asked again
    EXPECT_EQ(Reads(), 3);

    driver->OnError(RoleObjectTree::ObjectsQuery(), 942, "table or view does not exist");
    EXPECT_TRUE(t.Expand(t.Find("main-SCOTT-VIEW")));
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(t.Find("main-SCOTT-VIEW")->childCount(), 1);
}
