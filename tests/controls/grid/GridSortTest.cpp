/*
 * Checks sorting by header click, from reading cell text as numbers or dates to moving whole rows,
 * and the tree mode that excludes sorting. A click raises ColumnClick, which the host may cancel,
 * then sorts by the column's sort type and flips its direction for the next click. FillColumn puts
 * each row's first position in column 2, so tests can see where equal rows end up. GridTreeTest
 * marks node rows with icons and reads visibility back as a string of ones and zeros.
 */
#include "GridFixture.h"

#include "controls/grid/GridSortValue.h"


TEST(GridSortValueTest, NumbersAndDatesParseTheShapesCellsShow)
{
    struct Case { const char* text; bool number; bool date; };
    const Case cases[] = {
        {"42", true, false},          {"-3.5", true, false},       {".5", true, false},
        {"1e3", true, false},         {" 7 ", true, false},        {"12abc", false, false},
        {"0x10", false, false},       {"inf", false, false},
        {"2026-12-16", false, true},  {"2026-12-16 20:57:54", false, true}, {"16-DEC-26", false, true},
        {"16-Dec-2026", false, true}, {"16.12.2026", false, true}, {"12/16/2026 08:05:00 PM", false, true},
        {"2026-02-30", false, false}, {"31-FOO-26", false, false}, {"hello", false, false},
    };
    // Each text goes through both parsers, so a shape that is valid for one must also be refused
    // by the other. "0x10" and "inf", which C's strtod accepts, are not numbers here, and
    // "2026-02-30" has the right shape but names no real day.
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(GridSortValue::ParseNumber(c.text, &v), c.number) << c.text;
        EXPECT_EQ(GridSortValue::ParseDate(c.text, &v), c.date) << c.text;
    }
    double a = 0, b = 0;
    // 08:05 PM is 20:05, and the two spellings must give exactly the same value, because rows with
    // equal keys keep their order in a sort.
    ASSERT_TRUE(GridSortValue::ParseDate("12/16/2026 08:05:00 PM", &a));
    ASSERT_TRUE(GridSortValue::ParseDate("2026-12-16 20:05:00", &b));
    EXPECT_EQ(a, b);
    // Two-digit years fall in different centuries: 99 is read as 1999, while the sort cases below
    // treat 26 as 2026.
    ASSERT_TRUE(GridSortValue::ParseDate("16-DEC-99", &a));
    ASSERT_TRUE(GridSortValue::ParseDate("1999-12-16", &b));
    EXPECT_EQ(a, b);
}

class GridSortTest : public GridTest {
protected:
    // Fills one column with values and a second with their original positions.
    void FillColumn(const QStringList& values, int sortType)
    {
        std::vector<QStringList> data;
        for (int i = 0; i < values.size(); ++i)
            data.push_back({values[i], QString::number(i + 1)});
        Fill(data);
        grid->SetColumnSortType(1, sortType);
        grid->SetAllowRowSort(true);
    }
};

TEST_F(GridSortTest, EachSortTypeOrdersAscendingWithBlanksLastAndDescendingWithBlanksFirst)
{
    struct Case {
        int type;
        QStringList in;
        QStringList asc;
    };
    // Type 100 sorts by value, so 9 comes before 10 and 100, where text order would put it after
    // both. "n/a" is no number and lands between the numbers and the blanks. Type 200 sorts by
    // moment, whatever the spelling, and type 102 as text without regard to case.
    const Case cases[] = {
        {100, {"10", "", "9", "-1.5", "n/a", "100"}, {"-1.5", "9", "10", "100", "n/a", ""}},
        {200,
         {"2026-01-05", "", "2025-12-31 23:59:59", "05-JAN-26", "2026-01-04 10:00:00"},
         {"2025-12-31 23:59:59", "2026-01-04 10:00:00", "2026-01-05", "05-JAN-26", ""}},
        {102, {"beta", "", "Alpha", "alpha2", "Gamma"}, {"Alpha", "alpha2", "beta", "Gamma", ""}},
        // Long shared beginnings and letters beyond Latin-1 still compare without case.
        {102,
         {QString::fromUtf8("\u03A9a"), "column_name_that_is_long_B", QString::fromUtf8("\u00B5x"),
          "COLUMN_NAME_THAT_IS_LONG_a"},
         {"COLUMN_NAME_THAT_IS_LONG_a", "column_name_that_is_long_B", QString::fromUtf8("\u00B5x"),
          QString::fromUtf8("\u03A9a")}},
    };
    for (const auto& c : cases) {
        FillColumn(c.in, c.type);
        // Each case clicks twice, up and then down, so column 1 is due for ascending again when
        // the next case starts on the same grid.
        grid->OnHeaderClick(1);
        EXPECT_EQ(Column(1), c.asc) << "type " << c.type;
        grid->OnHeaderClick(1);
        QStringList desc = c.asc;
        std::reverse(desc.begin(), desc.end());
        // The equal pair is "2026-01-05" and "05-JAN-26". Plain reversal would put the second
        // spelling first, but a stable sort leaves them as they came, so the expected list swaps
        // them back.
        if (c.type == 200) // the two equal dates keep their order in both directions
            std::swap(desc[1], desc[2]);
        EXPECT_EQ(Column(1), desc) << "type " << c.type;
    }
}

TEST_F(GridSortTest, EqualKeysKeepTheirOrderInBothDirections)
{
    FillColumn({"b", "a", "B", "a", "A"}, 102);
    grid->OnHeaderClick(1);
    // The three a's come from rows 2, 4 and 5 and the two b's from 1 and 3. Descending swaps the
    // two groups without reversing either, so it cannot be had by reading the ascending result
    // backwards.
    EXPECT_EQ(Column(2), QStringList({"2", "4", "5", "1", "3"}));
    grid->OnHeaderClick(1);
    EXPECT_EQ(Column(2), QStringList({"1", "3", "2", "4", "5"}));
}

TEST_F(GridSortTest, CheckColumnsSortByState)
{
    FillColumn({"1", "0", "1", "0"}, 0);
    // The tag also sets the column's sort type, replacing the 0 given above.
    grid->SetColumnTag(1, 3);
    // The states are written again now that the column holds checks: odd rows on, even rows off.
    for (int r = 1; r <= 4; ++r)
        grid->SetTextMatrix(r, 1, r % 2 ? "1" : "0");
    grid->OnHeaderClick(1);
    EXPECT_EQ(Column(1), QStringList({"0", "0", "1", "1"}));
    EXPECT_EQ(Column(2), QStringList({"2", "4", "1", "3"}));
}

TEST_F(GridSortTest, RowsKeepLinksVisibilityAndStatusesThroughASort)
{
    FillColumn({"3", "1", "2"}, 100);
    grid->SaveOriginalValues();
    // Old row 1 becomes changed and old row 2 deleted. Sorting 3, 1, 2 sends them to rows 3 and 1,
    // and their statuses must go with them. This differs from SwitchRows, where the deleted mark
    // stays at its position.
    grid->SetTextMatrix(1, 2, "changed");
    grid->MarkDeleteRow(2);
    grid->OnHeaderClick(1);
    EXPECT_EQ(Column(1), QStringList({"1", "2", "3"}));
    EXPECT_EQ(grid->RowStatus(1), -1);        // former row 2
    EXPECT_EQ(grid->RowStatus(3), 1);         // former row 1
    EXPECT_EQ(grid->TextMatrixOrg(3, 2), "1");
    // The view counts rows from zero, so 0 is the grid's row 1, now holding the deleted row.
    EXPECT_TRUE(grid->vbGrid()->isRowHidden(0));
    EXPECT_FALSE(grid->vbGrid()->isRowHidden(2));
}

TEST_F(GridSortTest, HeaderClicksAlternatePerColumnAndShowOnlyTheClickedArrow)
{
    FillColumn({"2", "1"}, 100);
    // An arrow placed by hand on another column must also vanish when column 1 is clicked.
    grid->SetCellIcon("0", "2", "DES");
    grid->OnHeaderClick(1);
    EXPECT_EQ(grid->ColumnSortImage(1), "ASC");
    EXPECT_EQ(grid->ColumnSortImage(2), "");
    grid->OnHeaderClick(1);
    EXPECT_EQ(grid->ColumnSortImage(1), "DES");
    grid->OnHeaderClick(2);
    EXPECT_EQ(grid->ColumnSortImage(1), "");
    EXPECT_EQ(grid->ColumnSortImage(2), "ASC");
    grid->OnHeaderClick(1); // column 1 goes on from its own last direction
    EXPECT_EQ(grid->ColumnSortImage(1), "ASC");
}

TEST_F(GridSortTest, CancelledClicksDisabledSortAndTreeModeSortNothing)
{
    FillColumn({"2", "1"}, 100);
    Spy clicks;
    Watch(grid.get(), &ucMyGrid::ColumnClick, &clicks);
    auto conn = QObject::connect(grid.get(), &ucMyGrid::ColumnClick, [](int, bool* cancel) { *cancel = true; });
    grid->OnHeaderClick(1);
    // The handler must go before the next clicks; otherwise the cancel would hide whether the
    // disabled sort and tree mode block anything themselves.
    QObject::disconnect(conn);
    EXPECT_EQ(Column(1), QStringList({"2", "1"}));
    EXPECT_EQ(grid->ColumnSortImage(1), "");

    grid->SetAllowRowSort(false);
    grid->OnHeaderClick(1);
    // Entering tree mode turns row sorting off, so it is turned on again afterwards to show that
    // the mode blocks the sort by itself.
    grid->SetTreeMode(true);
    grid->SetAllowRowSort(true); // ... tree mode still blocks the sort
    grid->OnHeaderClick(1);
    EXPECT_EQ(Column(1), QStringList({"2", "1"}));
    // The cancelled, the disabled and the tree mode click each raised the signal, although none of
    // them sorted.
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(GridSortTest, SortImageLetTakesOnlyTheExactNames)
{
    Fill({{"a"}});
    grid->SetColumnSortImage(1, "DES");
    EXPECT_EQ(grid->ColumnSortImage(1), "DES");
    // An unknown name does not leave the old arrow standing: "asc" in small letters clears the
    // "DES" set before it.
    grid->SetColumnSortImage(1, "asc");
    EXPECT_EQ(grid->ColumnSortImage(1), "");
}

TEST_F(GridSortTest, GroupedColumnsStayTheFirstSortKey)
{
    Fill({{"y", "1"}, {"x", "3"}, {"y", "2"}, {"x", "4"}});
    grid->SetColumnSortType(2, 100);
    grid->SetAllowRowSort(true);
    grid->SetAllowGrouping(true);
    grid->SetColumnIsGrouped("1", true);
    EXPECT_TRUE(grid->ColumnIsGrouped("1"));
    EXPECT_FALSE(grid->ColumnIsGrouped("2"));
    // Asking about a column that does not exist answers false and does not throw.
    EXPECT_FALSE(grid->ColumnIsGrouped("9"));
    grid->OnHeaderClick(1);
    grid->OnHeaderClick(2);
    grid->OnHeaderClick(2); // descending within each group
    EXPECT_EQ(Column(1), QStringList({"x", "x", "y", "y"}));
    // The x rows hold 3 and 4, the y rows 1 and 2. With the group as first key, the descending
    // second key gives 4, 3 and then 2, 1.
    EXPECT_EQ(Column(2), QStringList({"4", "3", "2", "1"}));
    grid->ExpandAllNodes(true); // no heading rows: nothing changes
    EXPECT_EQ(grid->rows(), 4);
}

class GridTreeTest : public GridTest {
protected:
    // rows: lead, N1, a, b, N2, c
    void SetUp() override
    {
        GridTest::SetUp();
        Fill({{"lead"}, {"N1"}, {"a"}, {"b"}, {"N2"}, {"c"}});
        // TREECOL marks an open node and TREEEXP a closed one. A node owns the rows below it up to
        // the next node, so N1 has rows 3 and 4, N2 has row 6, and "lead" belongs to neither.
        grid->SetCellIcon("2", "1", "TREECOL");
        grid->SetCellIcon("5", "1", "TREECOL");
        grid->SetTreeMode(true);
    }
    QString Visible() const
    {
        QString s;
        for (int r = 1; r <= grid->rows(); ++r)
            s += grid->RowVisible(r) ? '1' : '0';
        return s;
    }
};

TEST_F(GridTreeTest, DoubleClickTogglesOnlyTheRowsOfTheNode)
{
    grid->SetRow(2);
    grid->OnDblClick();
    // One character per row: the zeros are rows 3 and 4, the children of N1. N2 and its child stay
    // visible.
    EXPECT_EQ(Visible(), "110011");
    EXPECT_TRUE(grid->CheckCellIcon("2", "1", "TREEEXP"));
    EXPECT_TRUE(grid->vbGrid()->isRowHidden(2));
    grid->OnDblClick();
    EXPECT_EQ(Visible(), "111111");

    grid->SetRow(3); // not a node
    grid->OnDblClick();
    EXPECT_EQ(Visible(), "111111");

    // Outside tree mode the same node row raises DblClick and its children are left alone.
    grid->SetTreeMode(false);
    grid->SetRow(2);
    Spy dbl;
    Watch(grid.get(), &ucMyGrid::DblClick, &dbl);
    grid->OnDblClick();
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(Visible(), "111111");
}

TEST_F(GridTreeTest, CollapseAndExpandAll)
{
    grid->MarkDeleteRow(6);
    grid->TreeCol();
    EXPECT_EQ(Visible(), "010010"); // rows before the first node go too
    EXPECT_TRUE(grid->CheckCellIcon("5", "1", "TREEEXP"));
    grid->TreeExp();
    EXPECT_EQ(Visible(), "111111"); // including the row marked deleted
    EXPECT_TRUE(grid->CheckCellIcon("2", "1", "TREECOL"));
    EXPECT_TRUE(grid->Redraw());
    // The view's own hidden flag for row 6, index 5 here, has to agree with RowVisible.
    EXPECT_FALSE(grid->vbGrid()->isRowHidden(5));
}

TEST_F(GridSortTest, ManyRowsSortStablyAndKeepTheirCellsTogether)
{
    // 300 rows with many equal keys: each row's cells and link must arrive together, equal
    // keys in their first order.
    std::vector<QStringList> data;
    // Keys run from 0 to 10 and repeat every 11 rows, so each occurs about 27 times. Column 2
    // keeps i, from which the key and the "r" text can be worked out again after the sort.
    for (int i = 0; i < 300; ++i)
        data.push_back({QString::number((i * 37) % 11), QString::number(i), QStringLiteral("r%1").arg(i)});
    Fill(data);
    grid->SaveOriginalValues();
    grid->SetColumnSortType(1, 100);
    grid->SetAllowRowSort(true);
    grid->OnHeaderClick(1);
    grid->OnHeaderClick(1);
    // 1000 is above any key, so the first row passes the order check. Rows 8 and 19 both have key
    // 10, the highest, so the result starts with those two.
    int lastKey = 1000, lastId = -1;
    for (int r = 1; r <= 300; ++r) {
        const int key = grid->TextMatrix(r, 1).toInt();
        const int id = grid->TextMatrix(r, 2).toInt();
        ASSERT_EQ(key, (id * 37) % 11) << r;
        ASSERT_EQ(grid->TextMatrix(r, 3), QStringLiteral("r%1").arg(id));
        // SaveOriginalValues linked row i + 1 to the original of the same number, and that link
        // must have moved with the cells.
        ASSERT_EQ(grid->RowData(r), id + 1);
        // Keys may fall or stay equal, and within equal keys the ids must rise, which is the
        // stable order even though the sort is descending.
        ASSERT_TRUE(key < lastKey || (key == lastKey && id > lastId)) << r;
        lastKey = key;
        lastId = id;
    }
}
