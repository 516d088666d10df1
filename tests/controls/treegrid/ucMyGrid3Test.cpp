/*
 * Runs ucMyGrid3 the way a host program does: cells are filled by row and column counted from 1,
 * with row 0 as the header, and switches such as sorting or grouping are turned on before they are
 * used. Input arrives through the Notify methods or through events and calls on the inner view and
 * its model. The tests then read cell texts, row states and signals back. Both ways in share the
 * grid's current row, its last sort and its saved originals, so the order of calls within a test
 * matters. The clipboard and the mouse cursor are shared by the whole process.
 */
#include "controls/treegrid/CTooltip.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/TooltipWindow.h"
#include "controls/treegrid/TreeGridHooks.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "support/RecordingDialogs.h"

#include <QKeyEvent>
#include <QMimeData>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// A shown grid with the given header texts and rows of cell texts.
struct Grid {
    ucMyGrid3 g;
    Grid(const QStringList& headers, const QList<QStringList>& rows)
    {
        g.resize(600, 300);
        g.setCols(int(headers.size()));
        for (int c = 0; c < headers.size(); ++c) {
            g.SetTextMatrix(0, c + 1, headers[c]);
            g.SetColWidth(c + 1, 120);
        }
        // AddRow appends, so rows() is the number of the new row; a list shorter than the header
        // leaves the remaining cells unset.
        for (const QStringList& r : rows) {
            g.AddRow();
            for (int c = 0; c < r.size(); ++c)
                g.SetTextMatrix(g.rows(), c + 1, r[c]);
        }
        g.show();
    }
    QString Column(int c) const
    {
        QStringList s;
        for (int r = 1; r <= g.rows(); ++r)
            s << g.TextMatrix(r, c);
        return s.join(QLatin1Char(','));
    }
    void Select(int row, int col)
    {
        // The view counts from 0 and the grid from 1. Select adds to what is already selected, so
        // repeated calls build up a block.
        g.Grid()->selectionModel()->select(g.Grid()->model()->index(row - 1, col - 1), QItemSelectionModel::Select);
    }
};

struct ViewerSpy {
    QList<ValueViewerRequest> requests;
    ValueViewerResult answer;
    ViewerSpy()
    {
        TreeGridHooks::SetValueViewer([this](const ValueViewerRequest& r) {
            requests << r;
            return answer;
        });
    }
    ~ViewerSpy() { TreeGridHooks::SetValueViewer({}); }
};
} // namespace

TEST(ucMyGrid3, CheckCellsTakeTheFiveTrueWordsAndReportChangesOnce)
{
    Grid t({"Name", "On"}, {{"a", ""}});
    // Tag 3 makes column 2 a check column and moves its sort type to 300; tag 1 later brings it
    // back to 102.
    t.g.SetColumnTag(2, 3);
    EXPECT_EQ(t.g.ColumnSortType(2), 300);
    int changes = 0;
    QObject::connect(&t.g, &ucMyGrid3::CellChange, [&](int, int) { ++changes; });
    struct Case { const char* text; const char* reads; };
    // Upper and lower case both count, but a leading blank is not trimmed, and -1 reads as 0.
    const Case cases[] = {{"yes", "1"}, {"0", "0"}, {"t", "1"}, {"TRUE", "1"}, {" yes", "0"},
                          {"Y", "1"}, {"-1", "0"}, {"1", "1"}, {"NO", "0"}, {"x", "0"}};
    QString last = "0";
    int expected = 0;
    for (const Case& c : cases) {
        t.g.SetTextMatrix(1, 2, c.text);
        EXPECT_EQ(t.g.TextMatrix(1, 2), c.reads) << c.text;
        // A change is due only when the value read back flips: yes makes it 1, TRUE after t adds
        // nothing, and the ten cases give eight changes.
        if (last != c.reads)
            ++expected;
        last = c.reads;
        EXPECT_EQ(changes, expected) << c.text;
    }
    // The header of a check column keeps its text and is not turned into a digit.
    t.g.SetTextMatrix(0, 2, "Enabled");
    EXPECT_EQ(t.g.TextMatrix(0, 2), "Enabled");
    t.g.SetColumnTag(2, 1);
    EXPECT_EQ(t.g.ColumnSortType(2), 102);
    EXPECT_EQ(t.g.ColumnTag(0), 0);
}

// The states are 0 for unchanged, 1 for changed, 2 for new and -1 for marked as deleted.
TEST(ucMyGrid3, OriginalValuesFollowRowsThroughSortAndEdits)
{
    Grid t({"Name", "Size"}, {{"c", "3"}, {"a", "1"}, {"b", "2"}});
    EXPECT_EQ(t.g.RowStatus(1), 2); // nothing saved yet: every row is new
    EXPECT_EQ(t.g.TextMatrixOrg(1, 1), "");
    t.g.SaveOriginalValues();
    t.g.SetAllowRowSort(true);
    t.g.SortByColumnNow(1, 1);
    ASSERT_EQ(t.Column(1), "a,b,c");
    // After the sort row 2 is b, so its original size is 2; the originals travel with the row and
    // not with its number.
    t.g.SetTextMatrix(2, 2, "20");
    EXPECT_EQ(t.g.CellStatus(2, 2), 1);
    EXPECT_EQ(t.g.TextMatrixOrg(2, 2), "2");
    EXPECT_EQ(t.g.CellStatus(2, 1), 0);
    EXPECT_EQ(t.g.RowStatus(1), 0);
    EXPECT_EQ(t.g.RowStatus(3), 0);
    // The state comes from comparing with the original, so writing the old value back makes the
    // row unchanged again.
    t.g.SetTextMatrix(2, 2, "2");
    EXPECT_EQ(t.g.RowStatus(2), 0);
    t.g.AddRow();
    EXPECT_EQ(t.g.RowStatus(4), 2);
    t.g.SetRow(1);
    // Only marks the row: it stays in the grid with its text.
    t.g.MarkDeleteRow();
    EXPECT_EQ(t.g.RowStatus(1), -1);
    EXPECT_EQ(t.g.TextMatrix(1, 1), "a");
    t.g.SwitchRows(2, 3); // b and c swap places, their originals with them
    t.g.SetTextMatrix(3, 2, "22");
    EXPECT_EQ(t.g.TextMatrixOrg(3, 2), "2");
    EXPECT_EQ(t.g.CellStatus(2, 2), 0);
}

TEST(ucMyGrid3, SaveOriginalValuesOnAnEmptyGridLeavesEveryLaterRowNew)
{
    Grid t({"Name"}, {});
    // With no rows there is nothing to save, and a row added later must still read as new.
    t.g.SaveOriginalValues();
    t.g.AddRow();
    t.g.SetTextMatrix(1, 1, "x");
    EXPECT_EQ(t.g.CellStatus(1, 1), 2);
}

TEST(ucMyGrid3, CopyKeepsEmptyFieldsInPlaceAndCheckCellsAsDigits)
{
    Grid t({"A", "B", "C"}, {{"", "b1", "c1"}, {"", "", ""}, {"a3", "", "c3"}});
    t.g.SetColumnTag(3, 3);
    // In a check column this sets the check and leaves the stored text c1 alone, which is why
    // CopyAllText still gives c1 at the end of this test.
    t.g.SetTextMatrix(1, 3, "1");
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            t.Select(r, c);
    // Empty cells keep their tabs, so every line has three fields.
    EXPECT_EQ(t.g.CopyText(), "\tb1\t1\r\n\t\t0\r\na3\t\t0");
    // the all-empty row 2 still holds the check value "0"; without the check column it gives no line
    t.g.SetColumnVisible(3, false);
    // A hidden column is left out, and row 2, now empty in all its visible cells, gives no line.
    EXPECT_EQ(t.g.CopyText(), "\tb1\r\na3\t");
    t.g.SetColumnVisible(3, true);

    t.g.Grid()->selectionModel()->clearSelection();
    EXPECT_EQ(t.g.CopyText(), "");

    // CopyAll: header line, stored texts of check cells, hidden rows included
    t.g.SetRowVisible(3, false);
    // Row 2 has no stored text in any column and is skipped, although its check reads 0.
    EXPECT_EQ(t.g.CopyAllText(), "A\tB\tC\r\n\tb1\tc1\r\na3\t\tc3");
}

TEST(ucMyGrid3, CopyAllWithoutHeaderTextsStartsWithTheFirstRow)
{
    ucMyGrid3 g;
    g.setCols(2);
    g.AddRow();
    g.SetTextMatrix(1, 1, "x");
    // With no header text the heading line is dropped; the tab after x belongs to the empty second
    // cell.
    EXPECT_EQ(g.CopyAllText(), "x\t");
}

TEST(ucMyGrid3, CtrlCCopiesOnceAndOpensNoEditor)
{
    Grid t({"A"}, {{"one"}, {"two"}});
    t.g.SetColumnTag(1, 1);
    t.g.SetEditable(true);
    t.Select(2, 1);
    // A known text in the clipboard shows whether the next key press copied anything.
    QGuiApplication::clipboard()->setText("before");
    t.g.NotifyKeyDown(67, 1 | 2); // Ctrl+Shift+C copies nothing
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    t.g.NotifyKeyUp(67, 3);
    t.g.NotifyKeyDown(67, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    // While C is held down with Ctrl the edit request is swallowed; after the key is released the
    // same request opens the editor.
    EXPECT_TRUE(t.g.NotifyEditRequest(2, 1, 'c')); // the C of Ctrl+C
    EXPECT_FALSE(t.g.txtEdit()->isVisible());
    t.g.NotifyKeyUp(67, 2);
    EXPECT_FALSE(t.g.NotifyEditRequest(2, 1, 'c'));
    EXPECT_TRUE(t.g.txtEdit()->isVisible());
}

TEST(ucMyGrid3, HeaderClicksToggleTheOrderAndMoveTheArrow)
{
    Grid t({"Name", "Kind"}, {{"b", "x"}, {"c", "y"}, {"a", "z"}});
    t.g.SetAllowRowSort(true);
    t.g.SetCellIcon("0", "2", "ASC"); // any header icon of another column goes
    // Order 2 counts as the previous order of column 1, so the first click turns it to ascending.
    t.g.SetColumnSortOrder(1, 2);
    struct Step { const char* order; const char* arrow; };
    const Step steps[] = {{"a,b,c", "ASC"}, {"c,b,a", "DES"}, {"a,b,c", "ASC"}};
    for (const Step& s : steps) {
        t.g.NotifyHeaderClick(1);
        EXPECT_EQ(t.Column(1), s.order);
        EXPECT_EQ(t.g.ColumnSortImage(1), s.arrow);
        EXPECT_EQ(t.g.ColumnSortImage(2), "");
    }
    EXPECT_EQ(t.g.LastSortColumn(), 1);

    // A host that cancels the click stops the sort and also keeps column 1 as the last sorted
    // column.
    bool cancel = true;
    QObject::connect(&t.g, &ucMyGrid3::ColumnClick, [&](int, bool& c) { c = cancel; });
    t.g.NotifyHeaderClick(2);
    EXPECT_EQ(t.Column(1), "a,b,c");
    EXPECT_EQ(t.g.LastSortColumn(), 1);

    cancel = false;
    t.g.SetTreeMode(true); // the simple tree: a click sorts nothing
    t.g.NotifyHeaderClick(2);
    EXPECT_EQ(t.Column(1), "a,b,c");
    // Turning the simple tree on has switched row sorting off, so it must be allowed again before
    // SortByColumn can work.
    t.g.SetAllowRowSort(true);
    t.g.SortByColumn(2); // order 0 on column 2 sorts and is remembered
    EXPECT_EQ(t.g.ColumnSortImage(2), "DES");
}

TEST(ucMyGrid3, SortByLastSortColumnRepeatsTheLastOrder)
{
    Grid t({"Name"}, {{"b"}, {"a"}, {"c"}});
    t.g.SetAllowRowSort(true);
    t.g.SortByColumnNow(1, 2);
    t.g.SetTextMatrix(1, 1, "d"); // c,b,a -> d,b,a
    // Repeats order 2 instead of toggling it: ascending would give a,b,d.
    t.g.SortByLastSortColumn();
    EXPECT_EQ(t.Column(1), "d,b,a");
    EXPECT_EQ(t.g.ColumnSortOrder(1), 2);
    // With the memory cleared the next call sorts nothing, even though order 1 is set and would
    // change the rows.
    t.g.ClearLastSortColumn();
    t.g.SetColumnSortOrder(1, 1);
    t.g.SortByLastSortColumn();
    EXPECT_EQ(t.Column(1), "d,b,a");
}

TEST(ucMyGrid3, TreeLoadedInPreOrderAnswersParentsAndShowsCollapsedNodes)
{
    Grid t({"Name"}, {});
    // Redraw stays off while the rows are loaded and comes back on once the tree is built and a
    // current row is set.
    t.g.SetRedraw(false);
    t.g.SetQuenlowTreeMode(true);
    t.g.setRows(0);
    const QVector<QPair<QString, int>> nodes = {{"Folder", 1}, {"a", 2}, {"Sub", 2}, {"b", 3}, {"c", 1}};
    for (const auto& n : nodes) {
        t.g.AddRow();
        const int r = t.g.rows();
        t.g.SetTextMatrix(r, 1, n.first);
        t.g.SetTreeNodeLevel(r, n.second);
        const bool folder = n.first[0].isUpper();
        t.g.SetRowIsLeafNode(r, !folder);
        // State 1 is open and 0 is closed, so Folder starts open and Sub inside it closed.
        if (folder)
            t.g.SetRowTreeNodeState(r, n.first == "Sub" ? 0 : 1);
    }
    // Runs after the last row has its level, because parents are worked out from the levels of the
    // rows above.
    t.g.TreeNodeInit();
    t.g.SetRow(1);
    t.g.SetRedraw(true);
    EXPECT_EQ(t.g.GetParentIdx(4), 3);
    EXPECT_EQ(t.g.GetParentIdx(5), 0);
    EXPECT_EQ(t.g.GetLastChildIdx(1), 4);
    auto* view = t.g.Grid();
    const QModelIndex folder = view->model()->index(0, 0);
    // The flat rows appear nested in the view: Folder holds a and Sub, while b counts under Sub.
    ASSERT_EQ(view->model()->rowCount(folder), 2);
    EXPECT_TRUE(view->isExpanded(folder));
    EXPECT_FALSE(view->isExpanded(view->model()->index(1, 0, folder)));

    // a user's collapse asks the host, which may refuse it
    bool refuse = true;
    QList<int> after;
    QObject::connect(&t.g, &ucMyGrid3::RowGroupingStateChange, [&](int, int, bool& c) { c = refuse; });
    QObject::connect(&t.g, &ucMyGrid3::AfterRowGroupingStateChange, [&](int r, int s) { after << r << s; });
    // The refusal puts the view back to open and leaves the stored state at 1; the second collapse
    // goes through and is reported once.
    view->collapse(folder);
    EXPECT_TRUE(view->isExpanded(folder));
    EXPECT_EQ(t.g.RowTreeNodeState(1), 1);
    refuse = false;
    view->collapse(folder);
    EXPECT_EQ(t.g.RowTreeNodeState(1), 0);
    EXPECT_EQ(after, (QList<int>{1, 0}));
    t.g.ExpandAll();
    EXPECT_TRUE(view->isExpanded(folder));
    EXPECT_EQ(after.size(), 2); // programmatic changes raise nothing
}

TEST(ucMyGrid3, RemovingAFolderRowNeverLeavesItsRowsUnderTheWrongParent)
{
    auto build = [](ucMyGrid3& g) {
        g.setCols(1);
        g.SetQuenlowTreeMode(true);
        const QVector<QPair<QString, int>> nodes = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 2}, {"E", 1}};
        for (const auto& n : nodes) {
            g.AddRow();
            g.SetTextMatrix(g.rows(), 1, n.first);
            g.SetTreeNodeLevel(g.rows(), n.second);
        }
        g.TreeNodeInit();
    };
    ucMyGrid3 lift;
    build(lift);
    lift.RemoveRow(2); // C moves up to A, where B was
    ASSERT_EQ(lift.rows(), 4);
    EXPECT_EQ(lift.TextMatrix(2, 1), "C");
    EXPECT_EQ(lift.GetParentIdx(2), 1);
    EXPECT_EQ(lift.TreeNodeLevel(2), 2);
    // Removing A lifts C and D from level 2 to 1, level with E.
    lift.RemoveRow(1); // C and D become top-level rows, not children of anything above
    EXPECT_EQ(lift.TreeNodeLevel(1), 1);
    EXPECT_EQ(lift.TreeNodeLevel(2), 1);

    ucMyGrid3 whole;
    build(whole);
    // With true the whole subtree goes too, rows 1 to 4, and only E is left.
    whole.RemoveRow(1, true);
    ASSERT_EQ(whole.rows(), 1);
    EXPECT_EQ(whole.TextMatrix(1, 1), "E");
}

TEST(ucMyGrid3, SimpleTreeCollapsesAndExpandsNodeMembers)
{
    Grid t({"Name"}, {{"loose"}, {"N1"}, {"a"}, {"b"}, {"N2"}, {"c"}});
    t.g.SetTreeMode(true);
    // The icon marks rows 2 and 5 as nodes; the rows below a node, up to the next one, are its
    // members.
    t.g.SetCellIcon("2", "1", "TREECOL");
    t.g.SetCellIcon("5", "1", "TREECOL");
    auto visible = [&] {
        QString s;
        for (int r = 1; r <= t.g.rows(); ++r)
            s += t.g.RowVisible(r) ? '1' : '0';
        return s;
    };
    t.g.TreeCol();
    // One digit per row, 1 for visible: only the nodes at rows 2 and 5 remain.
    EXPECT_EQ(visible(), "010010"); // rows above the first node too
    t.g.SetRow(2);
    int dbl = 0;
    QObject::connect(&t.g, &ucMyGrid3::DblClick, [&] { ++dbl; });
    // A double click on a closed node opens just its own members, here rows 3 and 4.
    t.g.NotifyDblClick();
    EXPECT_EQ(visible(), "011110");
    EXPECT_TRUE(t.g.CheckCellIcon("2", "1", "TREECOL"));
    t.g.SetRow(5);
    t.g.NotifyDblClick(); // the last node reaches down to the last row
    EXPECT_EQ(visible(), "011111");
    t.g.SetRow(3);
    t.g.NotifyDblClick(); // not a node
    EXPECT_EQ(visible(), "011111");
    // DblClick reaches the host for all three clicks, whether or not the row was a node.
    EXPECT_EQ(dbl, 3);
    t.g.TreeExp();
    EXPECT_EQ(visible(), "111111");
    EXPECT_TRUE(t.g.Grid()->isRowHidden(0, QModelIndex()) == false);
}

TEST(ucMyGrid3, GroupingByColumnsAndReadingThemBack)
{
    Grid t({"Owner", "Name"}, {{"SYS", "T1"}, {"HR", "T2"}, {"SYS", "T3"}});
    t.g.SetColumnIsGrouped("1", true); // not allowed yet
    EXPECT_FALSE(t.g.ColumnIsGrouped("1"));
    t.g.SetAllowGrouping(true);
    t.g.SetColumnIsGrouped("1", true);
    // There is no column 9, so the request is ignored instead of failing.
    t.g.SetColumnIsGrouped("9", true);
    EXPECT_TRUE(t.g.ColumnIsGrouped("1"));
    EXPECT_FALSE(t.g.ColumnIsGrouped("9"));
    EXPECT_EQ(t.g.GetGroupedColumns(), "Owner");
    // Three data rows plus a heading each for HR and SYS make five.
    ASSERT_EQ(t.g.rows(), 5);
    EXPECT_TRUE(t.g.RowIsGroup(1));
    EXPECT_EQ(t.g.RowGroupingLevel(1), 1);
    // The headings have no text in column 2, which gives the empty entries before T2 and before
    // T1.
    EXPECT_EQ(t.Column(2), ",T2,,T1,T3");
    t.g.ExpandAllNodes(false);
    EXPECT_FALSE(t.g.Grid()->isExpanded(t.g.Grid()->model()->index(0, 0)));
    t.g.SetColumnIsGrouped("2", true);
    // The captions are joined by tabs in the order the columns were grouped.
    EXPECT_EQ(t.g.GetGroupedColumns(), "Owner\tName");
    t.g.Clear(false, true);
    EXPECT_EQ(t.g.GetGroupedColumns(), "");
}

TEST(ucMyGrid3, RowDataIsTheRowNumberCutToSixteenBits)
{
    ucMyGrid3 g;
    g.setCols(1);
    g.setRows(40000); // no 16-bit ceiling on rows
    ASSERT_EQ(g.rows(), 40000);
    g.SetTextMatrix(40000, 1, "last");
    EXPECT_EQ(g.TextMatrix(40000, 1), "last");
    g.SetRowData(39999, 1234);
    EXPECT_EQ(g.RowItemData(39999), 1234);
    g.SetRowItemData(40000, 70000);
    // 70000 does not fit into sixteen bits: RowData gives 0 and not the wrapped value 4464.
    EXPECT_EQ(g.RowData(40000), 0);
    // For a row that does not exist RowData answers 0, while RowItemData throws.
    EXPECT_EQ(g.RowData(50000), 0);
    EXPECT_THROW(g.RowItemData(50000), TreeGridError);
}

TEST(ucMyGrid3, RowHeightsCellItemDataAndAlignmentCodes)
{
    Grid t({"A"}, {{"one"}, {"two\r\nlines\r\nthree\r\nfour\r\nfive"}});
    EXPECT_EQ(t.g.RowHeight(0), 0);
    // Row -1 stands for all rows; the next call then changes row 1 alone.
    t.g.SetRowHeight(-1, 50);
    t.g.SetRowHeight(1, 30);
    EXPECT_EQ(t.g.RowHeight(1), 30);
    // 50 is the upper limit: the single line in row 1 shrinks below 30, while the five lines of
    // row 2 stop at 50.
    t.g.AutoSizeRows(-1, 50);
    EXPECT_LT(t.g.RowHeight(1), 30);
    EXPECT_EQ(t.g.RowHeight(2), 50);

    EXPECT_FALSE(t.g.CellItemData(0, 1).isValid());
    t.g.SetCellItemData(1, 1, 42);
    // A value that is not a number is ignored and the earlier 42 stays.
    t.g.SetCellItemData(1, 1, QStringLiteral("not a number"));
    EXPECT_EQ(t.g.CellItemData(1, 1).toInt(), 42);

    int l = 7, top = 7, w = 7, h = 7; // a cell that does not exist leaves them alone
    t.g.CellBoundary(9, 1, l, top, w, h);
    EXPECT_EQ(l + top + w + h, 28);
    t.g.SetRow(2);
    // MouseRow depends on the real cursor, so it is moved off the grid first.
    QCursor::setPos(t.g.mapToGlobal(QPoint(-50, -50)));
    EXPECT_EQ(t.g.MouseRow(), 2); // outside the rows: the current row

    struct Case { int set, reads; };
    // ColAlignment reads 1 and 2 back swapped and an unknown 5 as 0, whereas CellAlignment returns
    // the code just as it was set.
    for (const Case c : {Case{1, 2}, Case{2, 1}, Case{0, 0}, Case{5, 0}}) {
        t.g.SetColAlignment(1, c.set);
        EXPECT_EQ(t.g.ColAlignment(1), c.reads) << c.set;
        EXPECT_EQ(t.g.CellAlignment(2, 1), c.set) << c.set;
    }
}

TEST(ucMyGrid3, ClearResetsTheSwitchesAndTheRowChangeMemory)
{
    Grid t({"A"}, {{"one"}});
    t.g.SetTreeMode(true);
    EXPECT_FALSE(t.g.AllowRowSort());
    t.g.SetRow(1);
    // The row is 1 at key down and still 1 at key up, so RowChange stays silent.
    t.g.NotifyKeyDown(40, 0);
    int changes = 0;
    QObject::connect(&t.g, &ucMyGrid3::RowChange, [&] { ++changes; });
    t.g.NotifyKeyUp(40, 0);
    EXPECT_EQ(changes, 0);
    // False keeps the columns, so cols() is still 1; the plain Clear at the end removes them too.
    t.g.Clear(false);
    EXPECT_EQ(t.g.cols(), 1);
    EXPECT_TRUE(t.g.AllowRowSort());
    EXPECT_FALSE(t.g.TreeMode());
    EXPECT_TRUE(t.g.RowMode());
    t.g.AddRow();
    t.g.SetRow(1);
    t.g.NotifyMouseUp(1, 0, 0, 0);
    EXPECT_EQ(changes, 1); // the same row number, but after Clear
    t.g.Clear();
    EXPECT_EQ(t.g.cols(), 0);
}

TEST(ucMyGrid3, InsertingAboveTheCurrentRowKeepsItCurrent)
{
    Grid t({"A"}, {{"one"}, {"two"}});
    t.g.SetRow(2);
    // Inserts above row 1, and the current row follows its content from 2 to 3.
    t.g.AddRow(1);
    EXPECT_EQ(t.g.Row(), 3);
    EXPECT_EQ(t.g.Text(), "two");
    EXPECT_EQ(t.g.RowStatus(1), 2);
}

TEST(ucMyGrid3, KeysThroughTheViewRaiseRowChangeAndCopy)
{
    Grid t({"A"}, {{"one"}, {"two"}});
    t.g.SetRow(1);
    t.g.Grid()->setFocus();
    int changes = 0;
    QObject::connect(&t.g, &ucMyGrid3::RowChange, [&] { ++changes; });
    auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers m) {
        // The event carries the text c as a real key press would, so the view could take it for
        // typing.
        QKeyEvent e(type, k, m, k == Qt::Key_C ? QStringLiteral("c") : QString());
        QCoreApplication::sendEvent(t.g.Grid(), &e);
    };
    key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    key(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(t.g.Row(), 2);
    EXPECT_EQ(changes, 1);
    key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    // Ctrl+C did not move the current row, so the count stays at the one change from the Down key.
    EXPECT_EQ(changes, 1);
}

TEST(ucMyGrid3, RowsDroppedInTheViewMoveThroughTheHostsEvents)
{
    Grid t({"A"}, {{"a"}, {"b"}, {"c"}});
    t.g.SetRowDragReOrderRows(true);
    QAbstractItemModel* m = t.g.Grid()->model();
    int before = 0;
    QObject::connect(&t.g, &ucMyGrid3::BeforeMoveRow, [&](int, int, bool&) { ++before; });
    // mimeData hands ownership to the caller, so the pointer takes care of deleting it.
    std::unique_ptr<QMimeData> data(m->mimeData({m->index(0, 0)}));
    // Row -1 with a valid parent index is how Qt reports a drop on an item, here c.
    m->dropMimeData(data.get(), Qt::MoveAction, -1, 0, m->index(2, 0)); // a onto c: before it
    // Pending events are run before the rows are read, so that a move queued by the drop has been
    // carried out.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Column(1), "b,a,c");
    std::unique_ptr<QMimeData> first(m->mimeData({m->index(0, 0)}));
    // Row 3 without a parent is the place after the last of the three rows.
    m->dropMimeData(first.get(), Qt::MoveAction, 3, 0, QModelIndex()); // b below the last row
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Column(1), "a,c,b");
    EXPECT_EQ(before, 2);
}
