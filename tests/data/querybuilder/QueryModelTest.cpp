// The query model's rules: names, conditions, closing boxes, links, the hit test, sorting.
#include "QueryFixture.h"

#include "controls/shared/EditGridModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QueryFixture;

namespace {

// The column references (column 2) of a grid's rows, and column 3 when asked.
QStringList Refs(const QueryModel& m, int grid, int col = 2)
{
    QStringList out;
    for (int r = 1; r < m.Rows(grid); ++r)
        out << m.Cell(grid, r, col);
    return out;
}

struct ModelCase {
    const char* name;
    std::function<void(QueryModel&)> check;
};

class ModelOps : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelOps, Holds)
{
    QueryModel m;
    GetParam().check(m);
}

const ModelCase kCases[] = {
    {"DisplayNamesRunOnAndFreedOnesComeBack",
     [](QueryModel& m) {
         const int emp = AddBox(m, "SCOTT", "EMP", "EMP", {"ENAME", "Ename"});
         m.AddColumnsToGrid(QueryModel::Display, emp, {1});
         m.AddColumnsToGrid(QueryModel::Display, emp, {1});
         const int emp2 = AddBox(m, "SCOTT", "EMP", "EMP_001", {"ENAME"});
         m.AddColumnsToGrid(QueryModel::Display, emp2, {1});
         EXPECT_EQ(Refs(m, QueryModel::Display), QStringList({"EMP.ENAME", "EMP.ENAME", "EMP_001.ENAME"}));
         EXPECT_EQ(Refs(m, QueryModel::Display, 3), QStringList({"ENAME", "ENAME_001", "ENAME_002"}));
         m.DeleteRow(QueryModel::Display, 1);
         EXPECT_EQ(m.UniqueColumnName("ENAME"), "ENAME");
         // Case counts: Ename is a name of its own.
         m.AddColumnsToGrid(QueryModel::Display, emp, {2});
         EXPECT_EQ(m.Cell(QueryModel::Display, 3, 3), "Ename");
         m.masterDetails = true;
         EXPECT_EQ(m.UniqueColumnName("ENAME_001"), "ENAME_001");
     }},
    {"DisplayNameSearchGivesUpAfterAThousandSuffixes",
     [](QueryModel& m) {
         AddRow(m, QueryModel::Display, {"E.ENAME", "ENAME"});
         for (int n = 1; n <= 999; ++n)
             AddRow(m, QueryModel::Display, {"E.ENAME", QString("ENAME_%1").arg(n, 3, 10, QChar('0'))});
         AddRow(m, QueryModel::Display, {"E.ENAME", "ENAME_000"});
         EXPECT_EQ(m.UniqueColumnName("ENAME"), "ENAME_000");
     }},
    {"DroppingOnAnEmptyGridFillsItsRow",
     [](QueryModel& m) {
         const int emp = AddBox(m, "SCOTT", "EMP", "EMP", {"ENAME", "SAL"});
         EXPECT_EQ(m.AddColumnsToGrid(QueryModel::Where, emp, {2}), 2);
         EXPECT_EQ(m.Rows(QueryModel::Where), 2);
         EXPECT_EQ(m.Cell(QueryModel::Where, 1, 2), "EMP.SAL");
         EXPECT_EQ(m.Cell(QueryModel::Where, 1, 3), " = ");
         EXPECT_EQ(m.RowData(QueryModel::Where, 1), 1);
     }},
    {"AliasesAreUniqueAndPlain",
     [](QueryModel& m) {
         EXPECT_EQ(m.GetUniqueAlias("EMP"), "EMP");
         const int a = m.AddBox("SCOTT", "EMP", 1, {"ENAME"});
         const int b = m.AddBox("SCOTT", "EMP", 1, {"ENAME"});
         EXPECT_EQ(m.Box(b)->alias, "EMP_001");
         EXPECT_EQ(m.GetUniqueAlias("EMP"), "EMP_002");
         m.CloseTable(a);
         EXPECT_EQ(m.GetUniqueAlias("EMP"), "EMP");
         EXPECT_EQ(QueryModel::PlainAlias("Order Items"), "ORDER_ITEMS");
         EXPECT_EQ(QueryModel::PlainAlias("order"), "ORDER_");
         EXPECT_EQ(QueryModel::PlainAlias("2020_SALES"), "T_2020_SALES");
     }},
    {"AliasSearchGivesUpAfterAThousandSuffixes",
     [](QueryModel& m) {
         AddBox(m, "S", "T", "T", {});
         for (int n = 1; n <= 999; ++n)
             AddBox(m, "S", "T", QString("T_%1").arg(n, 3, 10, QChar('0')), {});
         AddBox(m, "S", "T", "T_000", {});
         EXPECT_EQ(m.GetUniqueAlias("T"), "T_000");
     }},
    {"RenameRefusesNamesThatAreNotPlainAndRewritesReferences",
     [](QueryModel& m) {
         const int e = AddBox(m, "SCOTT", "EMP", "EMP", {"ENAME", "SAL"});
         AddBox(m, "SCOTT", "DEPT", "D", {"DNAME"});
         AddRow(m, QueryModel::Display, {"EMP.ENAME", "ENAME"});
         AddRow(m, QueryModel::Where, {"emp.sal * 2", " > ", "1"});
         AddRow(m, QueryModel::Order, {"NVL(EMP.SAL, 0)", ""});
         EXPECT_FALSE(m.RenameAlias(e, "my emp"));
         EXPECT_FALSE(m.RenameAlias(e, "e"));
         EXPECT_FALSE(m.RenameAlias(e, "SELECT"));
         EXPECT_FALSE(m.RenameAlias(e, "D"));
         EXPECT_EQ(m.Box(e)->alias, "EMP");
         EXPECT_TRUE(m.RenameAlias(e, "E"));
         EXPECT_EQ(Refs(m, QueryModel::Display), QStringList({"E.ENAME"}));
         EXPECT_EQ(Refs(m, QueryModel::Where), QStringList({"E.sal * 2"}));
         EXPECT_EQ(Refs(m, QueryModel::Order), QStringList({"NVL(EMP.SAL, 0)"}));
     }},
    {"AddConditionWritesLiteralsOnlyWithBindsOff",
     [](QueryModel& m) {
         AddRow(m, QueryModel::Display, {"E.LAST_NAME", "Last"});
         m.useBindVariables = false;
         EXPECT_EQ(m.AddCondition("LAST", " = ", "O'Brien"), QueryModel::Where);
         m.useBindVariables = true;
         m.AddCondition("ENAME", " = ", "O'Brien");
         m.AddCondition("E.SAL", " IS NULL ", "");
         EXPECT_EQ(Refs(m, QueryModel::Where), QStringList({"E.LAST_NAME", "ENAME", "E.SAL"}));
         EXPECT_EQ(Refs(m, QueryModel::Where, 4), QStringList({"'O''Brien'", "O'Brien", ""}));
     }},
    {"AddConditionGoesToHavingOnceATickedGroupRowExists",
     [](QueryModel& m) {
         AddRow(m, QueryModel::Group, {"E.DEPTNO"}, 0);
         EXPECT_EQ(m.AddCondition("X", " = ", "1"), QueryModel::Where);
         AddRow(m, QueryModel::Group, {"E.JOB"});
         EXPECT_EQ(m.AddCondition("X", " = ", "1"), QueryModel::Having);
         m.ClearFilter();
         EXPECT_EQ(m.Rows(QueryModel::Where), 2);
         EXPECT_EQ(m.Rows(QueryModel::Having), 2);
         EXPECT_EQ(m.Cell(QueryModel::Having, 1, 2), "");
     }},
    {"ClosingABoxRemovesItsRowsByPrefixAndItsLinks",
     [](QueryModel& m) {
         const int e = AddBox(m, "SCOTT", "EMP", "EMP", {"SAL", "DEPTNO"});
         const int e1 = AddBox(m, "SCOTT", "EMP", "EMP_001", {"SAL", "DEPTNO"});
         const int d = AddBox(m, "SCOTT", "DEPT", "D", {"DEPTNO"});
         for (int g : {int(QueryModel::Display), int(QueryModel::Where), int(QueryModel::Order)}) {
             AddRow(m, g, {"EMP.SAL", "x"});
             AddRow(m, g, {"emp.sal * 2", "x"});
             AddRow(m, g, {"EMP_001.SAL", "x"});
             AddRow(m, g, {"NVL(EMP.SAL, 0)", "x"});
         }
         AddLinkRow(m, e, 2, d, 1, "0");
         AddLinkRow(m, e1, 2, d, 1, "0");
         AddLinkRow(m, d, 1, e, 2, "0");
         m.RemoveTableRows(e, false);
         EXPECT_EQ(Refs(m, QueryModel::Display), QStringList({"EMP_001.SAL", "NVL(EMP.SAL, 0)"}));
         EXPECT_EQ(m.Rows(QueryModel::Where), 5);
         m.CloseTable(e);
         for (int g : {int(QueryModel::Where), int(QueryModel::Order)})
             EXPECT_EQ(Refs(m, g), QStringList({"EMP_001.SAL", "NVL(EMP.SAL, 0)"}));
         ASSERT_EQ(m.Links().size(), 1);
         EXPECT_EQ(m.Links()[0].Index1, e1);
         EXPECT_FALSE(m.Box(e)->visible);
         EXPECT_EQ(m.ActiveBoxes().size(), 2);
     }},
    {"PlainLinkChecks",
     [](QueryModel& m) {
         EXPECT_EQ(m.AddLink(1, 1, 2, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(1, 1, 2, 1), QueryModel::LinkResult::Duplicate);
         QString msg;
         EXPECT_EQ(m.AddLink(2, 1, 1, 1, &msg), QueryModel::LinkResult::Cyclic);
         EXPECT_EQ(msg, "Cyclic link is detected.");
         EXPECT_EQ(m.Links().size(), 1);
         // With an unrelated root link the global test lets the loop through.
         EXPECT_EQ(m.AddLink(3, 1, 4, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(2, 1, 1, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.Links().back().Join, "0");
     }},
    {"MasterDetailLinkChecks",
     [](QueryModel& m) {
         m.masterDetails = true;
         const int a = AddBox(m, "S", "A", "A", {"X", "Y"});
         const int b = AddBox(m, "S", "B", "B", {"X", "Y"});
         const int c = AddBox(m, "S", "C", "C", {"X"});
         QString msg;
         EXPECT_EQ(m.AddLink(a, 1, b, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(a, 2, b, 2), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(c, 1, b, 1, &msg), QueryModel::LinkResult::HasMaster);
         EXPECT_EQ(msg, "B already has master.");
         EXPECT_EQ(m.AddLink(b, 1, a, 1, &msg), QueryModel::LinkResult::ChildToParent);
         EXPECT_EQ(msg, "Cannot link child to its parent.");
         EXPECT_EQ(m.AddLink(b, 1, c, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(c, 1, a, 1, &msg), QueryModel::LinkResult::Reachable);
         EXPECT_EQ(msg, "Cyclic link is detected.");
     }},
    {"MasterDetailRefusesALoopTheRootTestMisses",
     [](QueryModel& m) {
         m.masterDetails = true;
         for (const char* n : {"A", "B", "C", "D", "E"})
             AddBox(m, "S", n, n, {"X"});
         EXPECT_EQ(m.AddLink(4, 1, 5, 1), QueryModel::LinkResult::Added); // D -> E, a root
         EXPECT_EQ(m.AddLink(1, 1, 2, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(2, 1, 3, 1), QueryModel::LinkResult::Added);
         EXPECT_EQ(m.AddLink(3, 1, 1, 1), QueryModel::LinkResult::Reachable);
         EXPECT_EQ(m.Links().size(), 3);
     }},
    {"ClicksCycleTheKind",
     [](QueryModel& m) {
         AddLinkRow(m, 1, 1, 2, 1, "0");
         AddLinkRow(m, 3, 1, 4, 1, "3");
         m.Links()[1].X1 = 1000;
         m.Links()[1].X2 = 2000;
         QStringList kinds;
         m.selectedJoin = 0;
         for (int i = 0; i < 3; ++i) {
             EXPECT_TRUE(m.ClickCanvas());
             kinds << m.Links()[0].Join;
         }
         EXPECT_EQ(kinds, QStringList({"1", "2", "0"}));
         m.PressCanvas(1500, 0, false);
         ASSERT_EQ(m.selectedJoin, 1);
         m.ClickCanvas();
         EXPECT_EQ(m.Links()[1].Join, "1");
         m.PressCanvas(1500, 5000, false);
         EXPECT_FALSE(m.ClickCanvas());
     }},
    {"HitTestAt49And50Twips",
     [](QueryModel& m) {
         AddLinkRow(m, 1, 1, 2, 1, "0");
         AddLinkRow(m, 3, 1, 4, 1, "0");
         for (QueryLink& l : m.Links()) {
             l.X1 = 1000, l.Y1 = 1000, l.X2 = 3000, l.Y2 = 1000;
         }
         EXPECT_EQ(m.HitLink(2000, 1049), 0); // the earlier of two lines in reach
         EXPECT_EQ(m.HitLink(2000, 1050), -1);
         EXPECT_EQ(m.HitLink(1000 - 49, 1000), 0);
         EXPECT_EQ(m.HitLink(1000 - 50, 1000), -1);
         // A slanting line: the nearest walked point counts, not the line itself.
         m.Links()[0].X2 = 1003, m.Links()[0].Y2 = 1100;
         m.Links()[1].Y1 = m.Links()[1].Y2 = 9000;
         EXPECT_EQ(m.HitLink(1002 + 50, 1050), -1);
         EXPECT_EQ(m.HitLink(1002 + 49, 1050), 0);
     }},
    {"RightPressRemovesTheLineAndTheNextClickDoesNothing",
     [](QueryModel& m) {
         AddLinkRow(m, 1, 1, 2, 1, "0");
         m.Links()[0].X1 = 0, m.Links()[0].X2 = 1000;
         EXPECT_FALSE(m.PressCanvas(500, 500, true));
         EXPECT_EQ(m.Links().size(), 1);
         EXPECT_TRUE(m.PressCanvas(500, 10, true));
         EXPECT_TRUE(m.Links().isEmpty());
         EXPECT_EQ(m.selectedJoin, -1);
         EXPECT_FALSE(m.ClickCanvas());
     }},
    {"SortingKeepsLinksOnTheirColumns",
     [](QueryModel& m) {
         const int a = AddBox(m, "S", "A", "A", {"CITY", "AGE", "BIRTH"});
         const int b = AddBox(m, "S", "B", "B", {"CITY"});
         AddLinkRow(m, a, 1, b, 1, "0");
         AddLinkRow(m, b, 1, a, 3, "0");
         m.SortColumns(a);
         EXPECT_EQ(m.Box(a)->columns, QStringList({"AGE", "BIRTH", "CITY"}));
         EXPECT_EQ(m.Links()[0].Item1, 3);
         EXPECT_EQ(m.Links()[1].Item2, 2);
         EXPECT_EQ(m.Links()[1].Item1, 1);
         m.SortColumns(a);
         EXPECT_EQ(m.Box(a)->columns, QStringList({"CITY", "BIRTH", "AGE"}));
         EXPECT_EQ(m.Box(a)->Column(m.Links()[0].Item1), "CITY");
         EXPECT_EQ(m.Box(a)->Column(m.Links()[1].Item2), "BIRTH");
     }},
    {"ConnectorSwapsOnlyFromTheHeaderCell",
     [](QueryModel& m) {
         EXPECT_FALSE(m.ToggleConnector(QueryModel::Where, 1, 0));
         EXPECT_FALSE(m.ToggleConnector(QueryModel::Display, 0, 0));
         QStringList seen;
         for (int i = 0; i < 2; ++i) {
             m.ToggleConnector(QueryModel::Where, 0, 0);
             seen << m.Cell(QueryModel::Where, 0, 0);
         }
         EXPECT_EQ(seen, QStringList({"OR", "AND"}));
         m.SetCell(QueryModel::Having, 0, 0, "or");
         m.ToggleConnector(QueryModel::Having, 0, 0);
         EXPECT_EQ(m.Cell(QueryModel::Having, 0, 0), "AND");
         m.ClearGrid(QueryModel::Where);
         m.ToggleConnector(QueryModel::Where, 0, 0);
         m.ClearGrid(QueryModel::Where);
         EXPECT_EQ(m.Cell(QueryModel::Where, 0, 0), "OR");
     }},
    {"NewQueryEmptiesEverythingButTheSettings",
     [](QueryModel& m) {
         m.useBindVariables = false;
         const int a = m.AddBox("S", "A", 1, {"X"});
         const int b = m.AddBox("S", "B", 1, {"X"});
         m.AddBox("S", "C", 1, {"X"});
         m.AddLink(a, 1, b, 1);
         m.AddAllToDisplay(a);
         m.AddCondition("A.X", " = ", "1");
         m.NewQuery();
         EXPECT_EQ(m.BoxCount(), 1);
         EXPECT_TRUE(m.Links().isEmpty());
         for (int g = 0; g < QueryModel::GridCount; ++g) {
             EXPECT_EQ(m.Rows(g), 2);
             EXPECT_EQ(m.Cell(g, 1, 2), "");
         }
         EXPECT_FALSE(m.useBindVariables);
         EXPECT_EQ(m.AddBox("S", "A", 1, {}), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(QueryModel, ModelOps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
