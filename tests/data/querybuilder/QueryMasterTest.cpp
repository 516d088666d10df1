// The master-detail statements: box order, row assignment and the text, from small models.
#include "QueryFixture.h"

#include "data/querybuilder/QueryMaster.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QueryFixture;

namespace {

void Boxes(QueryModel& m, int count)
{
    for (int i = 1; i <= count; ++i)
        AddBox(m, "SCOTT", QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), {"ID", "PID", "X"});
}

struct OrderCase {
    const char* name;
    int boxes;
    QList<std::pair<int, int>> links; // master, detail; column 1 on column 2
    QList<int> closed;
    QList<int> order;
};

TEST(MasterOrder, TreesLevelByLevelThenUnlinkedAndLooping)
{
    const OrderCase cases[] = {
        {"no boxes", 0, {}, {}, {}},
        {"unlinked in index order", 3, {}, {}, {1, 2, 3}},
        // 1 -> 2 -> 4 and 1 -> 3: the second level before the third.
        {"level by level", 4, {{1, 2}, {1, 3}, {2, 4}}, {}, {1, 2, 3, 4}},
        {"details of one master in link order", 4, {{2, 4}, {1, 3}, {1, 2}}, {}, {1, 3, 2, 4}},
        {"trees in the order of their first root link", 4, {{3, 4}, {1, 2}}, {}, {3, 4, 1, 2}},
        {"two column pairs place the detail once", 2, {{1, 2}, {1, 2}}, {}, {1, 2}},
        // From a file: 3 has two masters; it comes once, after its first master's level.
        {"a detail of two masters once", 3, {{1, 3}, {2, 3}}, {}, {1, 3, 2}},
        // 2 <-> 3 loop beside the tree 1 -> 4: the loop's boxes come last, in index order.
        {"looping boxes after the trees", 4, {{2, 3}, {3, 2}, {1, 4}}, {}, {1, 4, 2, 3}},
        {"a closed box is left out", 3, {}, {2}, {1, 3}},
    };
    for (const OrderCase& c : cases) {
        QueryModel m;
        m.masterDetails = true;
        Boxes(m, c.boxes);
        for (auto [a, b] : c.links)
            AddLinkRow(m, a, 1, b, 2, "0");
        for (int b : c.closed)
            m.Box(b)->visible = false;
        EXPECT_EQ(QueryMaster::TableOrder(m), c.order) << c.name;
    }
}

TEST(MasterOrder, ALongChainIsPlacedWhole)
{
    // More boxes than the walk's old pass limit.
    QueryModel m;
    Boxes(m, 600);
    for (int i = 1; i < 600; ++i)
        AddLinkRow(m, i, 1, i + 1, 2, "0");
    const QList<int> order = QueryMaster::TableOrder(m);
    ASSERT_EQ(order.size(), 600);
    EXPECT_EQ(order.first(), 1);
    EXPECT_EQ(order.last(), 600);
}

TEST(MasterLinks, TheRulesOfMasterDetailLinks)
{
    struct Case {
        const char* name;
        QList<std::pair<int, int>> before;
        int master, masterItem, detail;
        QueryModel::LinkResult result;
        const char* message;
    } cases[] = {
        {"first link", {}, 1, 1, 2, QueryModel::LinkResult::Added, ""},
        {"second pair to the same master", {{1, 2}}, 1, 3, 2, QueryModel::LinkResult::Added, ""},
        {"a second master", {{1, 2}}, 3, 1, 2, QueryModel::LinkResult::HasMaster, "T2 already has master."},
        {"child to parent", {{1, 2}}, 2, 1, 1, QueryModel::LinkResult::ChildToParent, "Cannot link child to its parent."},
        // 1 -> 2 -> 3 with the tree 4 -> 5 keeping a root: 3 -> 1 would close a loop.
        {"a loop another root would let through", {{1, 2}, {2, 3}, {4, 5}}, 3, 1, 1,
         QueryModel::LinkResult::Reachable, "Cyclic link is detected."},
        {"a master column that cannot name a bind", {}, 1, 4, 2, QueryModel::LinkResult::NotPlain,
         "Last Name cannot name a bind variable: link another column."},
    };
    for (const Case& c : cases) {
        QueryModel m;
        m.masterDetails = true;
        for (int i = 1; i <= 5; ++i)
            AddBox(m, "SCOTT", QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), {"ID", "PID", "X", "Last Name"});
        for (auto [a, b] : c.before)
            ASSERT_EQ(m.AddLink(a, 1, b, 2), QueryModel::LinkResult::Added) << c.name;
        QString message;
        EXPECT_EQ(m.AddLink(c.master, c.masterItem, c.detail, 2, &message), c.result) << c.name;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(MasterNames, isNameMatch)
{
    const struct {
        const char* column;
        const char* alias;
        bool match;
    } cases[] = {
        {"", "E", false},          {"e.ename", "E", true},     {"EMP.X", "E", false},
        {"ED.SAL", "D", false},    {"X(D.SAL)", "D", true},    {"NVL(E.COMM, 0)", "E", true},
        {"E_D.SAL", "D", false},   {"$D.X", "D", false},       {"#D.X", "D", false},
        {"ED.SAL + D.SAL", "D", true}, {"D.SAL", "ED", false}, {"12*E.SAL", "E", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueryMaster::isNameMatch(QString::fromUtf8(c.column), QString::fromUtf8(c.alias)), c.match)
            << c.column << " / " << c.alias;
}

// Two boxes D (DEPT) and E (EMP), D's DEPTNO master of E's DEPTNO.
void DeptEmp(QueryModel& m)
{
    m.masterDetails = true;
    m.useBindVariables = false;
    AddBox(m, "SCOTT", "DEPT", "D", {"DEPTNO", "DNAME"});
    AddBox(m, "SCOTT", "EMP", "E", {"ENAME", "DEPTNO", "SAL"});
    AddLinkRow(m, 1, 1, 2, 2, "0");
}

TEST(MasterSql, TheWorkedExample)
{
    QueryModel m;
    DeptEmp(m);
    AddRow(m, QueryModel::Display, {"D.DEPTNO", "DEPTNO"});
    AddRow(m, QueryModel::Display, {"D.DNAME", "DNAME"});
    AddRow(m, QueryModel::Display, {"E.ENAME", "ENAME"});
    AddRow(m, QueryModel::Display, {"E.SAL*12", "TOTAL"});
    AddRow(m, QueryModel::Where, {"E.SAL", " > ", "1000"});
    AddRow(m, QueryModel::Order, {"E.ENAME", "ASC"});
    EXPECT_EQ(QueryMaster::GetSQLMaster(m, true).toStdString(),
              "SELECT DEPTNO , DNAME \r\n"
              "FROM SCOTT.DEPT D\r\n"
              "\r\n"
              "SELECT ENAME , E.SAL*12 \"TOTAL\" \r\n"
              "FROM SCOTT.EMP E\r\n"
              "WHERE  ( E.SAL  >  1000 ) AND ( :D__DEPTNO = DEPTNO ) \r\n"
              "ORDER BY E.ENAME ASC\r\n"
              "\r\n");
}

TEST(MasterSql, Statements)
{
    using Build = std::function<void(QueryModel&)>;
    const struct {
        const char* name;
        Build build;
        bool withEnter;
        const char* sql;
    } cases[] = {
        {"empty model", [](QueryModel& m) { m.masterDetails = true; }, true, ""},
        {"nothing ticked gives *, without line breaks",
         [](QueryModel& m) {
             DeptEmp(m);
             AddRow(m, QueryModel::Display, {"D.DNAME", "DNAME"}, 0);
         },
         false, "SELECT  *  FROM SCOTT.DEPT D  SELECT  *  FROM SCOTT.EMP E WHERE :D__DEPTNO = DEPTNO  "},
        {"a renamed column, IS NULL, OR, and a row of two aliases",
         [](QueryModel& m) {
             DeptEmp(m);
             m.SetCell(QueryModel::Where, 0, 0, "OR");
             AddRow(m, QueryModel::Display, {"E.ENAME", "Employee"});
             AddRow(m, QueryModel::Where, {"E.SAL", " IS NULL ", "ignored"});
             AddRow(m, QueryModel::Where, {"NVL(E.SAL, D.DEPTNO)", " < ", "0"});
             AddRow(m, QueryModel::Where, {"ED.SAL", " = ", "1"});
         },
         true,
         "SELECT  * \r\nFROM SCOTT.DEPT D\r\nWHERE NVL(E.SAL, D.DEPTNO)  <  0\r\n\r\n"
         "SELECT E.ENAME \"Employee\" \r\nFROM SCOTT.EMP E\r\n"
         "WHERE  ( E.SAL  IS NULL    OR NVL(E.SAL, D.DEPTNO)  <  0 ) AND ( :D__DEPTNO = DEPTNO ) \r\n\r\n"},
        {"two column pairs, a public synonym and quoted names",
         [](QueryModel& m) {
             m.masterDetails = true;
             m.useBindVariables = false;
             AddBox(m, "PUBLIC", "DEPTS", "D", {"DEPTNO", "LOC"});
             AddBox(m, "Sales", "Order Items", "O", {"Dept No", "LOC"});
             AddLinkRow(m, 1, 1, 2, 1, "0");
             AddLinkRow(m, 1, 2, 2, 2, "1");
         },
         true,
         "SELECT  * \r\nFROM DEPTS D\r\n\r\n"
         "SELECT  * \r\nFROM \"Sales\".\"Order Items\" O\r\nWHERE :D__DEPTNO = \"Dept No\" AND :D__LOC = LOC\r\n\r\n"},
    };
    for (const auto& c : cases) {
        QueryModel m;
        c.build(m);
        EXPECT_EQ(QueryMaster::GetSQLMaster(m, c.withEnter).toStdString(), std::string(c.sql)) << c.name;
    }
}

} // namespace
