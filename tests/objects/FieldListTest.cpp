// The compact browser's field list: items made from argument rows, and the list filled from
// the demo instance as the object list's selection moves.
#include "DemoPanels.h"
#include "objects/FieldList.h"
#include "ora/OraDatabase.h"
#include "support/RecordingDialogs.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
using Row = FieldList::Row;

// One row from "NAME=value|NAME=value".
Row R(const QString& fields)
{
    Row r;
    for (const QString& f : fields.split('|', Qt::SkipEmptyParts))
        r.insert(f.section('=', 0, 0), f.section('=', 1));
    return r;
}

// Each item as text, then "[icon]" when it has one, "*" when bold, and "{tag}".
QStringList Show(const QVector<FieldList::Item>& items)
{
    QStringList out;
    for (const FieldList::Item& i : items)
        out << i.text + (i.iconKey.isEmpty() ? "" : "[" + i.iconKey + "]") + (i.bold ? "*" : "") + "{" + i.tag + "}";
    return out;
}

QStringList Shown(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

} // namespace

TEST(FieldList, ArgumentRowsBecomeItems)
{
    struct Case {
        const char* kind;
        QVector<Row> rows;
        bool hideArgs;
        QStringList items;
    };
    const QList<Case> cases = {
        {"FUNCTION",
         {R("IN_OUT=OUT|DATA_TYPE=VARCHAR2"), R("ARGUMENT_NAME=P_ID|IN_OUT=IN|DATA_TYPE=NUMBER"),
          R("ARGUMENT_NAME=P_REC|IN_OUT=IN/OUT|DATA_TYPE=PL/SQL RECORD|TYPE_OWNER=DEMO|TYPE_NAME=EMP_API|TYPE_SUBNAME=REC_T"),
          R("ARGUMENT_NAME=P_LIST|IN_OUT=IN|DATA_TYPE=TABLE|TYPE_OWNER=DEMO|TYPE_NAME=NUM_LIST")},
         false,
         {"[RETURN] (OUT , VARCHAR2){[RETURN]}", "P_ID (IN , NUMBER)[FIELD]{P_ID}",
          "P_REC (IN/OUT , DEMO.EMP_API.REC_T)[FIELD]{P_REC}", "P_LIST (IN , DEMO.NUM_LIST)[FIELD]{P_LIST}"}},
        // A procedure without arguments has one nameless row, which describes none.
        {"PROCEDURE", {R("IN_OUT=IN")}, false, {}},
        {"PROCEDURE", {R("ARGUMENT_NAME=P_CUR|IN_OUT=OUT|DATA_TYPE=REF CURSOR")}, false, {"P_CUR (OUT , REF CURSOR)[FIELD]{P_CUR}"}},
        // Two overloads of HIRE, a function without arguments, a procedure without any.
        {"PACKAGE",
         {R("OBJECT_NAME=GET_RATE|IN_OUT=OUT|DATA_TYPE=NUMBER|SEQUENCE=1|POSITION=0"),
          R("OBJECT_NAME=HIRE|ARGUMENT_NAME=P_NAME|IN_OUT=IN|DATA_TYPE=VARCHAR2|SEQUENCE=1|OVERLOAD=1|POSITION=1"),
          R("OBJECT_NAME=HIRE|ARGUMENT_NAME=P_DEPT|IN_OUT=IN|DATA_TYPE=NUMBER|SEQUENCE=2|OVERLOAD=1|POSITION=2"),
          R("OBJECT_NAME=HIRE|ARGUMENT_NAME=P_ID|IN_OUT=IN|DATA_TYPE=NUMBER|SEQUENCE=1|OVERLOAD=2|POSITION=1"),
          R("OBJECT_NAME=RESET|SEQUENCE=1|POSITION=1")},
         false,
         {"GET_RATE  (OUT , NUMBER)[FUNCTION]*{GET_RATE\t999}", "HIRE[PROCEDURE]*{HIRE\t1}", "  P_NAME (IN , VARCHAR2){P_NAME}",
          "  P_DEPT (IN , NUMBER){P_DEPT}", "HIRE[PROCEDURE]*{HIRE\t2}", "  P_ID (IN , NUMBER){P_ID}", "RESET[PROCEDURE]*{RESET\t999}"}},
        {"PACKAGE",
         {R("OBJECT_NAME=HIRE|ARGUMENT_NAME=P_NAME|IN_OUT=IN|DATA_TYPE=VARCHAR2|SEQUENCE=1|OVERLOAD=1|POSITION=1"),
          R("OBJECT_NAME=HIRE|ARGUMENT_NAME=P_ID|IN_OUT=IN|DATA_TYPE=NUMBER|SEQUENCE=1|OVERLOAD=2|POSITION=1"),
          R("OBJECT_NAME=RATE|IN_OUT=OUT|DATA_TYPE=NUMBER|SEQUENCE=1|POSITION=0"),
          R("OBJECT_NAME=RATE|ARGUMENT_NAME=P_DAY|IN_OUT=IN|DATA_TYPE=DATE|SEQUENCE=2|POSITION=1")},
         true,
         {"HIRE[PROCEDURE]*{HIRE\t1}", "HIRE[PROCEDURE]*{HIRE\t2}", "RATE  (OUT , NUMBER)[FUNCTION]*{RATE\t999}"}},
        {"TABLE", {R("COLUMN_NAME=EMP_ID|DATA_TYPE=NUMBER")}, false, {"EMP_ID[FIELD]{}"}},
        {"SEQUENCE", {R("COLUMN_NAME=X")}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(FieldList::Items(c.kind, c.rows, c.hideArgs)), c.items) << c.kind;
    EXPECT_TRUE(FieldList::Statement("TRIGGER", false).isEmpty());
    EXPECT_TRUE(FieldList::Statement("SYNONYM", false).isEmpty());
}

TEST(FieldList, FollowsTheSelectionOnTheDemoInstance)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Selector(db, "SQLWIN", "TABLE");
    ASSERT_NE(p->ListView2, nullptr);
    Click(*p, "DEPARTMENTS");
    EXPECT_EQ(Shown(p->ListView2), QStringList({"DEPT_ID", "LOCATION", "NAME"}));
    EXPECT_EQ(p->ListView2->currentItem(), p->ListView2->topLevelItem(0));
    EXPECT_EQ(p->ListView2->topLevelItem(0)->data(0, FieldList::kIconKeyRole).toString(), "FIELD");
    // "Sort" switches to column order and back.
    p->RunMenuCommand("Sort");
    EXPECT_EQ(Shown(p->ListView2), QStringList({"DEPT_ID", "NAME", "LOCATION"}));
    p->RunMenuCommand("Sort");
    EXPECT_EQ(Shown(p->ListView2), QStringList({"DEPT_ID", "LOCATION", "NAME"}));

    // A synonym shows its target's columns; one to a sequence or to nothing shows none
    // (the selector lists neither, so they are asked for directly).
    auto s = Selector(db, "SQLWIN", "SYNONYM");
    Click(*s, "STAFF");
    EXPECT_EQ(Shown(s->ListView2), QStringList({"DEPARTMENT", "EMP_ID", "FIRST_NAME", "LAST_NAME", "SALARY"}));
    db->ExecuteSQL("CREATE SYNONYM NEXT_ID FOR EMP_SEQ");
    db->ExecuteSQL("CREATE SYNONYM NOWHERE FOR NO_SUCH_TABLE");
    EXPECT_TRUE(FieldList::Load(db, "DEMO", "NEXT_ID", "SYNONYM", false, false).isEmpty());
    EXPECT_TRUE(FieldList::Load(db, "DEMO", "NOWHERE", "SYNONYM", false, false).isEmpty());
    EXPECT_EQ(Show(FieldList::Load(db, "DEMO", "EMP", "SYNONYM", true, false)).mid(0, 2),
              QStringList({"EMP_ID[FIELD]{}", "FIRST_NAME[FIELD]{}"}));

    // A trigger has no detail query: an empty list without a message.
    auto t = Selector(db, "PROWIN", "TRIGGER");
    ASSERT_EQ(Names(*t), QStringList({"EMP_NEW_KEY", "EMP_SALARY_AUDIT"}));
    new QTreeWidgetItem(t->ListView2, {"stale"});
    Click(*t, "EMP_SALARY_AUDIT");
    EXPECT_TRUE(Shown(t->ListView2).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    // With the list switched off nothing is looked up.
    p->gShowDetail = false;
    p->ListView2->clear();
    Click(*p, "EMPLOYEES");
    EXPECT_TRUE(Shown(p->ListView2).isEmpty());

    // A failing look-up empties the list and says why.
    p->gShowDetail = true;
    Click(*p, "EMPLOYEES");
    ASSERT_FALSE(Shown(p->ListView2).isEmpty());
    db->ExecuteSQL("DROP VIEW temp.\"ALL_TAB_COLUMNS\"");
    Click(*p, "DEPARTMENTS");
    EXPECT_TRUE(Shown(p->ListView2).isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00942")) << dialogs.Last().text.toStdString();
}
