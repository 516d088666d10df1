/*
 * Pins down the grid's public calls as a host uses them: cell text counted from one, column tags,
 * row statuses, reset, sizing, colours and icons. Statuses rest on a snapshot: SaveOriginalValues
 * stores the cells and links each row to its original through RowData, and later reads compare the
 * current text with it. Calls differ in how they treat a bad row or column, since some return a
 * default, some ignore it and some throw, and the tests fix which does what.
 */
#include "GridFixture.h"


#include <stdexcept>

TEST_F(GridTest, ShapeAndTextMatrixCountFromOneWithHeadersInRowZero)
{
    grid->SetCols(3);
    grid->SetRows(2);
    EXPECT_EQ(grid->cols(), 3);
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->TextMatrix(0, 2), " "); // new columns are headed by one blank
    grid->SetTextMatrix(0, 2, "NAME");
    grid->SetTextMatrix(2, 3, "x");
    // Writing to column 0 is dropped without an error, and reading beyond the last row or column,
    // as below, gives an empty text.
    grid->SetTextMatrix(1, 0, "ignored");
    EXPECT_EQ(grid->TextMatrix(0, 2), "NAME");
    EXPECT_EQ(grid->TextMatrix(2, 3), "x");
    EXPECT_EQ(grid->TextMatrix(5, 1), "");
    EXPECT_EQ(grid->TextMatrix(1, 9), "");

    grid->SetRow(2);
    grid->SetCol(3);
    // Text and SetText work on the current cell, here row 2, column 3.
    EXPECT_EQ(grid->Text(), "x");
    grid->SetText("y");
    EXPECT_EQ(grid->TextMatrix(2, 3), "y");

    grid->SetCols(1);
    EXPECT_EQ(grid->cols(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 1), " ");
}

TEST_F(GridTest, CheckColumnReadsOneOrZeroAndAcceptsTheTrueWords)
{
    grid->SetCols(2);
    grid->SetRows(1);
    grid->SetColumnTag(1, 3);
    struct Case { const char* in; const char* out; };
    // Case does not matter, but the whole text must match: " yes" with its leading blank is off,
    // and so is "-1".
    const Case cases[] = {{"1", "1"}, {"t", "1"}, {"True", "1"}, {"y", "1"}, {"yes", "1"}, {"YES", "1"},
                          {"0", "0"}, {"", "0"},  {" yes", "0"}, {"-1", "0"}, {"x", "0"},  {"NO", "0"}};
    for (const auto& c : cases) {
        grid->SetTextMatrix(1, 1, c.in);
        EXPECT_EQ(grid->TextMatrix(1, 1), c.out) << "written: '" << c.in << "'";
    }
    // The header of a check column is still text.
    grid->SetTextMatrix(0, 1, "ON");
    EXPECT_EQ(grid->TextMatrix(0, 1), "ON");
}

TEST_F(GridTest, CellChangeOnlyWhenACheckCellChangesState)
{
    grid->SetCols(2);
    grid->SetRows(1);
    grid->SetColumnTag(1, 3);
    grid->SetColumnTag(2, 1);
    Spy spy;
    Watch(grid.get(), &ucMyGrid::CellChange, &spy);
    grid->SetTextMatrix(1, 1, "1");
    grid->SetTextMatrix(1, 1, "yes"); // already checked
    grid->SetTextMatrix(1, 1, "0");
    grid->SetTextMatrix(1, 2, "text");
    // The first write turns the check on, "yes" leaves it on, and "0" turns it off, which makes
    // two changes. Writing a text cell by code raises nothing, unlike a commit from the editor.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.calls[0].a, 1);
    EXPECT_EQ(spy.calls[0].b, 1);
}

TEST_F(GridTest, ColumnTagSetsTheSortTypeAndRejectsMissingColumns)
{
    grid->SetCols(2);
    // Set first to show that a later tag overrides it: tag 1 gives sort type 102 and tag 3 gives
    // 300.
    grid->SetColumnSortType(1, 100);
    grid->SetColumnTag(1, 1);
    EXPECT_EQ(grid->ColumnSortType(1), 102);
    grid->SetColumnTag(2, 3);
    EXPECT_EQ(grid->ColumnSortType(2), 300);
    EXPECT_EQ(grid->ColumnTag(2), 3);
    grid->SetColumnTag(1, -1);
    EXPECT_EQ(grid->ColumnTag(1), -1);

    // Column 0 is tolerated, reading as 0 and ignoring writes, while column 3 of two throws for
    // its tag. The sort type of a missing column is 0 instead of an exception.
    EXPECT_EQ(grid->ColumnTag(0), 0);
    grid->SetColumnTag(0, 3); // ignored
    EXPECT_EQ(grid->ColWidth(0), 0);
    grid->SetColWidth(0, 50);
    EXPECT_THROW(grid->ColumnTag(3), std::out_of_range);
    EXPECT_THROW(grid->SetColumnTag(3, 1), std::out_of_range);
    EXPECT_EQ(grid->ColumnSortType(7), 0);
}

TEST_F(GridTest, StatusesFollowOriginalValuesNewRowsAndDeletedRows)
{
    Fill({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // Before any snapshot every visible row is new.
    EXPECT_EQ(grid->RowStatus(1), 2);
    EXPECT_EQ(grid->CellStatus(2, 2), 2);
    EXPECT_EQ(grid->TextMatrixOrg(1, 1), "");

    grid->SaveOriginalValues();
    EXPECT_EQ(grid->RowStatus(1), 0);
    // The link is the original row's number counted from one.
    EXPECT_EQ(grid->RowData(3), 3);
    grid->SetTextMatrix(2, 1, "B");
    EXPECT_EQ(grid->CellStatus(2, 1), 1);
    EXPECT_EQ(grid->CellStatus(2, 2), 0);
    EXPECT_EQ(grid->RowStatus(2), 1);
    EXPECT_EQ(grid->TextMatrixOrg(2, 1), "b");
    grid->SetTextMatrix(2, 1, "b");
    // Status is worked out by comparing texts, not kept as a flag, so writing the old value back
    // makes the row unchanged again.
    EXPECT_EQ(grid->RowStatus(2), 0);
    grid->SetTextMatrix(2, 1, "b "); // exact comparison
    EXPECT_EQ(grid->CellStatus(2, 1), 1);

    // The blank row goes in above row 2 and has no link, so it counts as new, while the old row 2
    // moves to 3 with its link.
    grid->AddRow(2);
    EXPECT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->RowStatus(2), 2);
    EXPECT_EQ(grid->TextMatrix(3, 1), "b ");
    EXPECT_EQ(grid->RowStatus(3), 1); // the link moved down with the row

    // Changed before being marked, to show that deletion outranks the change in both row and cell
    // status, while the new text stays readable.
    grid->SetTextMatrix(4, 2, "changed");
    grid->MarkDeleteRow(4);
    EXPECT_EQ(grid->RowStatus(4), -1);
    EXPECT_EQ(grid->CellStatus(4, 2), -1);
    EXPECT_EQ(grid->TextMatrix(4, 2), "changed");
    EXPECT_EQ(grid->RowStatus(9), -1);

    // Removing the inserted row brings "b " back to row 2, where it still counts as changed.
    grid->RemoveRow(2);
    EXPECT_EQ(grid->RowStatus(1), 0);
    EXPECT_EQ(grid->RowStatus(2), 1);

    EXPECT_THROW(grid->AddRow(99), std::out_of_range);
}

TEST_F(GridTest, MarkDeleteRowWithoutArgumentTakesTheCurrentRow)
{
    Fill({{"a"}, {"b"}});
    grid->SaveOriginalValues();
    grid->SetRow(2);
    // Without an argument the current row is taken. Marking hides the row, and making it visible
    // again below undoes the deletion.
    grid->MarkDeleteRow();
    EXPECT_EQ(grid->RowStatus(2), -1);
    EXPECT_FALSE(grid->RowVisible(2));
    EXPECT_TRUE(grid->vbGrid()->isRowHidden(1));
    grid->SetRowVisible(2, true);
    EXPECT_EQ(grid->RowStatus(2), 0);
}

TEST_F(GridTest, SwitchRowsMovesContentsChecksAndStatusesButNotTheDeletedMark)
{
    Fill({{"", "r1"}, {"", "r2"}, {"", "r3"}});
    grid->SetColumnTag(1, 3);
    grid->SetTextMatrix(3, 1, "1");
    grid->SaveOriginalValues();
    grid->SetTextMatrix(3, 2, "r3 changed");
    // Row 1 is hidden and row 3 changed before the swap, so the test can tell what moves from what
    // stays.
    grid->MarkDeleteRow(1);

    grid->SwitchRows(1, 3);
    EXPECT_EQ(grid->TextMatrix(1, 2), "r3 changed");
    EXPECT_EQ(grid->TextMatrix(1, 1), "1");
    EXPECT_EQ(grid->TextMatrix(3, 1), "0");
    EXPECT_EQ(grid->TextMatrixOrg(1, 2), "r3");
    // Row 3 now holds the unchanged r1 and is visible, so its status is 0. Row 1 has the changed
    // r3 but took over the hidden position, so it reads as deleted.
    EXPECT_EQ(grid->RowStatus(3), 0);
    EXPECT_FALSE(grid->RowVisible(1)); // the mark stays with the position
    EXPECT_EQ(grid->RowStatus(1), -1);

    // Row 0 is the header and row 4 is past the end; both swaps do nothing, so r1 is still in row
    // 3.
    grid->SwitchRows(0, 3);
    grid->SwitchRows(3, 4);
    EXPECT_EQ(grid->TextMatrix(3, 2), "r1");
}

TEST_F(GridTest, SettingRowDataBreaksTheLinkToOriginals)
{
    Fill({{"a"}, {"b"}});
    grid->SaveOriginalValues();
    // A link of 0 points to no original, so the row counts as new. Linking it to 2 makes its "a"
    // compare with the saved "b", which reads as changed.
    grid->SetRowData(1, 0);
    EXPECT_EQ(grid->RowStatus(1), 2);
    grid->SetRowData(1, 2);
    EXPECT_EQ(grid->TextMatrixOrg(1, 1), "b");
    EXPECT_EQ(grid->CellStatus(1, 1), 1);
}

TEST_F(GridTest, SaveOriginalValuesOnAnEmptyGridMakesLaterRowsNew)
{
    grid->SetCols(2);
    // The snapshot holds no rows, so the rows added afterwards have nothing to link to.
    grid->SaveOriginalValues();
    grid->SetRows(2);
    EXPECT_EQ(grid->RowStatus(1), 2);
    EXPECT_EQ(grid->TextMatrixOrg(1, 1), "");
}

TEST_F(GridTest, RowsZeroAndClearKeepOrDropColumnsAndResetModes)
{
    Fill({{"a", "b"}});
    grid->SetColumnSortImage(1, "ASC");
    // Tree mode turns row sorting off and row mode on, and the two ways of emptying the grid undo
    // this differently.
    grid->SetTreeMode(true);
    EXPECT_FALSE(grid->AllowRowSort());
    EXPECT_TRUE(grid->RowMode());

    grid->SetRows(0);
    EXPECT_EQ(grid->rows(), 0);
    EXPECT_EQ(grid->cols(), 2);
    EXPECT_EQ(grid->ColumnSortImage(1), "");
    EXPECT_FALSE(grid->TreeMode());
    EXPECT_FALSE(grid->AllowRowSort()); // rows = 0 ends the tree only

    Fill({{"a", "b"}});
    grid->Clear(false);
    EXPECT_EQ(grid->cols(), 2);
    EXPECT_EQ(grid->rows(), 0);

    grid->SetTreeMode(true);
    // Clear without an argument drops the columns too and allows sorting again, where SetRows(0)
    // leaves it off. Row mode stays on.
    grid->Clear();
    EXPECT_EQ(grid->cols(), 0);
    EXPECT_TRUE(grid->AllowRowSort());
    EXPECT_FALSE(grid->TreeMode());
    EXPECT_TRUE(grid->RowMode());
    EXPECT_FALSE(grid->AllowGrouping());
    EXPECT_TRUE(grid->GridLines());
}

TEST_F(GridTest, AutosizeColsClampsBetweenMinimumAndHalfTheGrid)
{
    Fill({{"x", QString(300, QLatin1Char('W'))}});
    // The 300 wide letters would need far more room than half of the 600 pixel grid, so column 2
    // stops at 300, and the short column 1 is raised to the minimum of 100.
    grid->AutosizeCols(100, -1, -1, 0);
    EXPECT_EQ(grid->ColWidth(1), 100);
    EXPECT_EQ(grid->ColWidth(2), 300); // 600 pixels wide: at most 300

    grid->AutosizeCols(400);
    EXPECT_EQ(grid->ColWidth(1), 300); // the ceiling wins over a larger minimum
    // Limited to column 2, with 120 as its own ceiling below the half-grid one.
    grid->AutosizeCols(0, 2, 2, 120);
    EXPECT_EQ(grid->ColWidth(2), 120);
}

TEST_F(GridTest, FixedColoursAndAttributesStoreWhatTheHostGave)
{
    grid->SetBackColorBkg(0x123456);
    grid->SetGridColorFixed(0x123456);
    // Both setters accept a value without keeping it: the fixed grid colour reads back as a
    // constant and the background as BackColor.
    EXPECT_EQ(grid->GridColorFixed(), int(0x8000000F));
    EXPECT_EQ(grid->BackColorBkg(), grid->BackColor());

    Fill({{"a", "b"}});
    // A cell that was never given a colour reads as -1.
    EXPECT_EQ(grid->CellBackColor(1, 1), -1);
    grid->SetCellBackColor(1, 1, 0xFF);
    grid->SetCellBold(1, 2, true);
    EXPECT_EQ(grid->CellBackColor(1, 1), 0xFF);
    EXPECT_TRUE(grid->CellBold(1, 2));
    EXPECT_FALSE(grid->Italic(1, 2));
    // Attributes of a missing row throw, where TextMatrix would return an empty text.
    EXPECT_THROW(grid->CellBold(2, 1), std::out_of_range);

    grid->SetColAlignment(2, 2);
    // Setter and getter number the alignments differently: 2 reads back as 1, and 1 as 2. A value
    // read from one column cannot be passed straight to another.
    EXPECT_EQ(grid->ColAlignment(2), 1);
    grid->SetColAlignment(2, 1);
    EXPECT_EQ(grid->ColAlignment(2), 2);
}

TEST_F(GridTest, CellIconsAreNamedByKey)
{
    Fill({{"a", "b"}});
    grid->SetCellIcon("0", "2", "ASC");
    EXPECT_TRUE(grid->CheckCellIcon("0", "2", "ASC"));
    EXPECT_FALSE(grid->CheckCellIcon("0", "2", "DES"));
    // The sort arrow is the icon in header row 0, so setting it by key also sets the sort image,
    // and an empty key removes it.
    EXPECT_EQ(grid->ColumnSortImage(2), "ASC");
    grid->SetCellIcon("0", "2", "");
    EXPECT_FALSE(grid->CheckCellIcon("0", "2", "ASC"));

    grid->SetCellIcon("1", "1", "TREEEXP");
    EXPECT_TRUE(grid->CheckCellIcon("1", "1", "TREEEXP"));
    EXPECT_FALSE(grid->CheckCellIcon("1", "2", "TREEEXP"));
    // A key the list lacks, or a cell that does not exist, answers True.
    EXPECT_TRUE(grid->CheckCellIcon("1", "1", "NO_SUCH_KEY"));
    EXPECT_TRUE(grid->CheckCellIcon("7", "1", "TREEEXP"));

    grid->CellDetails(1, 2, "text", "TREECOL", -1, -1, 10);
    EXPECT_TRUE(grid->CheckCellIcon("1", "2", "TREECOL"));
    EXPECT_EQ(grid->TextMatrix(1, 2), "text");
    // Leaving out the icon key clears the icon that the earlier call set, so a caller must pass it
    // again to keep it.
    grid->CellDetails(1, 2, "text");
    EXPECT_FALSE(grid->CheckCellIcon("1", "2", "TREECOL"));
}
