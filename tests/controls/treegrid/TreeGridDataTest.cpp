/*
 * Checks the grid's data model without a view. Rows form one flat list counted from 1, with
 * children right below their parent, and parents and subtrees follow from the level stored in each
 * row. Most tests build such a list from text and level pairs, sort or move rows in it, and
 * compare a string of levels and texts, so that a wrong order and a wrong level both show up.
 * Grouping uses the same list and adds heading rows to it.
 */
#include "controls/treegrid/TreeGridData.h"

#include <gtest/gtest.h>

namespace {
// Builds rows with one column from (text, level) pairs.
TreeGridData Tree(const QVector<QPair<QString, int>>& rows)
{
    TreeGridData d;
    d.AddColumn(QString(), QStringLiteral("Name"));
    for (const auto& r : rows) {
        const int n = d.AddRow();
        d.CellAt(n, 1).text = r.first;
        d.RowAt(n).level = r.second;
    }
    return d;
}

// Gives one word per row, level first: 2B is text B at level 2, and 1100 is text 100 at level 1.
QString Order(const TreeGridData& d)
{
    QStringList s;
    for (int r = 1; r <= d.Rows(); ++r)
        s << QString::number(d.RowAt(r).level) + d.CellAt(r, 1).text;
    return s.join(QLatin1Char(' '));
}
} // namespace

TEST(TreeGridData, ParentAndLastChildFollowLevels)
{
    //  1 A
    //  2   B
    //  3     C
    //  4   D
    //  5 E
    //  6   F
    const TreeGridData d = Tree({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 2}, {"E", 1}, {"F", 2}});
    struct Case { int row, parent, lastChild; };
    // A parent of 0 means top level. The last child is the end of the whole subtree, so row 1
    // gives 4, and a row without children gives itself.
    const Case cases[] = {{1, 0, 4}, {2, 1, 3}, {3, 2, 3}, {4, 1, 4}, {5, 0, 6}, {6, 5, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.ParentIdx(c.row), c.parent) << "row " << c.row;
        EXPECT_EQ(d.LastChildIdx(c.row), c.lastChild) << "row " << c.row;
    }
    EXPECT_THROW(d.ParentIdx(7), TreeGridError);
}

TEST(TreeGridData, SortTreeReordersSiblingsAndKeepsSubtrees)
{
    TreeGridData d = Tree({{"b", 1}, {"z", 2}, {"y", 2}, {"a", 1}, {"q", 2}, {"p", 3}, {"c", 2}});
    // With -1 the whole tree is sorted: a goes before b and c before q, while p stays right below
    // its parent q.
    d.SortTree(-1, 102, 1);
    EXPECT_EQ(Order(d), "1a 2c 2q 3p 1b 2y 2z");
    // one subtree only: the rest keeps its order
    TreeGridData e = Tree({{"b", 1}, {"z", 2}, {"y", 2}, {"a", 1}, {"q", 2}, {"c", 2}});
    // Row 4 is a, whose children q and c already run downwards, so order 2 leaves the list as it
    // was built.
    e.SortTree(4, 102, 2);
    EXPECT_EQ(Order(e), "1b 2z 2y 1a 2q 2c");
}

TEST(TreeGridData, SortRowsByNumberAndWithinLevels)
{
    TreeGridData d = Tree({{"10", 1}, {"9", 1}, {"x", 1}, {"100", 1}});
    // Code 100 compares numbers, with the non-numeric x ahead of 9; code 102 below compares text,
    // so 100 and 10 both fall below 9.
    d.SortRows(1, 100, 1, false);
    EXPECT_EQ(Order(d), "1x 19 110 1100");
    d.SortRows(1, 102, 2, false);
    EXPECT_EQ(Order(d), "1x 19 1100 110");

    TreeGridData t = Tree({{"b", 1}, {"b2", 2}, {"b1", 2}, {"a", 1}, {"a1", 2}});
    // The last argument keeps children with their parents, so b1 and b2 are sorted only below b.
    t.SortRows(1, 102, 1, true);
    EXPECT_EQ(Order(t), "1a 2a1 1b 2b1 2b2");
}

TEST(TreeGridData, MoveRowTakesItsSubtreeAndTheTargetLevel)
{
    TreeGridData d = Tree({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 1}, {"E", 2}});
    int at = 0;
    ASSERT_TRUE(d.MoveRow(2, 5, true, -1, &at)); // B with C before E, under D
    EXPECT_EQ(Order(d), "1A 1D 2B 3C 2E");
    // Taking B and C out shifts E from row 5 to 3, and that is where B lands.
    EXPECT_EQ(at, 3);
    EXPECT_EQ(d.ParentIdx(3), 2);

    // A target past the end appends at level 1; B rises from 2 to 1 and C follows from 3 to 2.
    ASSERT_TRUE(d.MoveRow(3, 99, true, -1, &at)); // to the end, top level
    EXPECT_EQ(Order(d), "1A 1D 2E 1B 2C");
    EXPECT_EQ(at, 4);

    EXPECT_FALSE(d.MoveRow(4, 5, true)); // into its own subtree
    EXPECT_EQ(Order(d), "1A 1D 2E 1B 2C");

    ASSERT_TRUE(d.MoveRow(4, 3, true, 3, &at)); // an explicit level wins over the target row's
    EXPECT_EQ(Order(d), "1A 1D 3B 4C 2E");
}

TEST(TreeGridData, SwitchRowsMovesContentButNotLook)
{
    TreeGridData d = Tree({{"one", 1}, {"two", 1}});
    d.CellAt(1, 1).icon = 3;
    d.CellAt(1, 1).itemData = 7;
    d.CellAt(1, 1).backColor = 255;
    d.RowAt(1).itemData = 11;
    d.RowAt(1).height = 40;
    d.RowAt(1).visible = false;
    d.SwitchRows(1, 2);
    EXPECT_EQ(d.CellAt(2, 1).text, "one");
    EXPECT_EQ(d.CellAt(2, 1).icon, 3);
    EXPECT_EQ(d.CellAt(2, 1).itemData, 7);
    EXPECT_EQ(d.RowAt(2).itemData, 11);
    EXPECT_EQ(d.CellAt(1, 1).backColor, 255); // colours, heights and visibility stay put
    EXPECT_EQ(d.RowAt(1).height, 40);
    EXPECT_FALSE(d.RowAt(1).visible);
}

TEST(TreeGridData, GroupingInsertsHeadingsPerValueAndLevel)
{
    TreeGridData d;
    d.AddColumn(QString(), QStringLiteral("Owner"));
    d.AddColumn(QString(), QStringLiteral("Type"));
    const QStringList owners = {"SYS", "HR", "SYS", "HR", "SYS"};
    const QStringList types = {"TABLE", "VIEW", "VIEW", "VIEW", "TABLE"};
    for (int i = 0; i < owners.size(); ++i) {
        const int r = d.AddRow();
        d.CellAt(r, 1).text = owners[i];
        d.CellAt(r, 2).text = types[i];
    }
    // Groups by owner, then by type within each owner. The five data rows get five headings, and
    // each heading counts the data rows below it, not the headings.
    d.Regroup({1, 2});
    QStringList shape;
    for (int r = 1; r <= d.Rows(); ++r) {
        const TreeGridRow& row = d.RowAt(r);
        shape << (row.isGroup ? QStringLiteral("G%1:%2/%3").arg(row.groupLevel).arg(row.groupCaption).arg(row.groupCount)
                              : row.cells[0].text + QLatin1Char('.') + row.cells[1].text);
    }
    EXPECT_EQ(shape.join(QLatin1Char(' ')),
              "G1:Owner: HR/2 G2:Type: VIEW/2 HR.VIEW HR.VIEW "
              "G1:Owner: SYS/3 G2:Type: TABLE/2 SYS.TABLE SYS.TABLE G2:Type: VIEW/1 SYS.VIEW");
    d.Regroup({});
    EXPECT_EQ(d.Rows(), 5);
    EXPECT_FALSE(d.HasGroups());
}
