/*
 * Checks what leaves the grid as text: the selection composed into tab-separated lines and put on
 * the clipboard, and a cell's text handed to a pop-up viewer that may write it back.
 * GridViewerTest replaces the viewer and formatter with lambdas, so no window opens and each
 * request can be inspected. ValueViewer holds those hooks statically, outside any one grid, so
 * they are installed in SetUp and removed in TearDown.
 */
#include "GridFixture.h"

#include "controls/grid/GridCopyText.h"
#include "controls/grid/ValueViewer.h"

#include <QClipboard>

#include <set>

TEST(GridCopyTextTest, OneFieldPerSelectedCellWithEmptyCellsKept)
{
    // x y .      selected: A1 B1 / A2 / B3 C3 / A4 B4 (both empty)
    // z . .
    // . . q
    // . . .
    const QStringList cells[] = {{"x", "y", ""}, {"z", "", ""}, {"", "", "q"}, {"", "", ""}};
    // Pairs are row and column counted from one, the way Compose asks for them, so the cell lookup
    // subtracts one from each. Row 4 adds nothing to the expected text although two of its empty
    // cells are selected.
    const std::set<std::pair<int, int>> sel = {{1, 1}, {1, 2}, {2, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}};
    const QString text = GridCopyText::Compose(
        4, 3, [&](int r, int c) { return sel.count({r, c}) > 0; },
        [&](int r, int c) { return cells[r - 1][c - 1]; });
    // The leading empty cell of row 3 keeps its TAB, so q stays in its column.
    EXPECT_EQ(text, "x\ty\r\nz\r\n\tq");
}

TEST_F(GridTest, CopyPutsTheSelectionOnTheClipboardWithCheckCellsAsOneOrZero)
{
    Fill({{"x", ""}, {"z", ""}});
    grid->SetColumnTag(2, 3);
    grid->SetTextMatrix(1, 2, "1");
    auto* sm = grid->vbGrid()->selectionModel();
    auto* m = grid->Model();
    // Model indexes count from zero: (0,0) to (1,1) are the grid's cells (1,1) to (2,2).
    sm->select(QItemSelection(m->index(0, 0), m->index(1, 1)), QItemSelectionModel::ClearAndSelect);
    grid->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x\t1\r\nz\t0");
}

class GridViewerTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        ValueViewer::SetViewer([this](ValueViewer::Request& r) {
            ++shown;
            // The copy is taken before the answer overwrites r.text, so last.text is what the
            // viewer was given, not what it returned.
            last = r;
            r.text = answerText;
            return pressUpdate;
        });
        ValueViewer::SetFormatter([](const QString& s) { return s.toUpper(); });
        Fill({{"abc", "def", "ghi"}});
        grid->SetTextMatrix(0, 1, "NAME");
        grid->SetColumnTag(1, 1);
        grid->SetColumnTag(2, 2);
        grid->SetRow(1);
        grid->SetCol(1);
    }
    void TearDown() override
    {
        // The viewer lambda captures this, so leaving it installed would let a later test call
        // into a destroyed fixture.
        ValueViewer::SetViewer(nullptr);
        ValueViewer::SetFormatter(nullptr);
    }
    int shown = 0;
    ValueViewer::Request last;
    QString answerText = "edited";
    bool pressUpdate = true;
};

TEST_F(GridViewerTest, UpdateWritesBackOnlyOnTextBoxColumnsThatAllowIt)
{
    grid->ColorIndex = 4;
    grid->BrowseCell(false, "", "", 0);
    EXPECT_TRUE(last.showButtons);
    EXPECT_EQ(last.text, "abc");
    EXPECT_EQ(last.caption, "Row:1 , Column:NAME");
    EXPECT_EQ(last.colorIndex, 4);
    EXPECT_EQ(grid->TextMatrix(1, 1), "edited");

    struct Case { int col; int cellUpdate; };
    // Three reasons for having no update button: column 1 is a text box but gets cellUpdate 2,
    // column 2 has another tag, and column 3 has none. The fake viewer still answers true, so an
    // unchanged cell shows that its answer is not used here.
    for (const Case c : {Case{1, 2}, Case{2, 0}, Case{3, 1}}) {
        grid->SetCol(c.col);
        const QString before = grid->TextMatrix(1, c.col);
        grid->BrowseCell(false, "", "Mine", c.cellUpdate);
        EXPECT_FALSE(last.showButtons) << c.col;
        EXPECT_EQ(last.caption, "Mine");
        EXPECT_EQ(grid->TextMatrix(1, c.col), before) << c.col;
    }
}

TEST_F(GridViewerTest, CancelLeavesTheCellAndFormattingAddsTheCommentLine)
{
    pressUpdate = false;
    grid->BrowseCell(false, "", "", 0);
    EXPECT_EQ(grid->TextMatrix(1, 1), "abc");

    // A text argument takes the place of the cell's own text. The fake formatter upper-cases its
    // input, and the added first line stays in mixed case, so that line does not pass through the
    // formatter.
    grid->BrowseCell(true, "select 1 from dual", "", 0);
    EXPECT_EQ(last.text, "-- Formatted by Trelvic\r\nSELECT 1 FROM DUAL");
}

TEST_F(GridViewerTest, NothingIsShownOnAGridWithoutRows)
{
    grid->SetRows(0);
    grid->BrowseCell(false, "text", "", 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(GridViewerTest, BrowseButtonClickAsksTheHostThenOpensTheViewer)
{
    bool cancel = false;
    // cancel is captured by reference, so changing the local variable later alters what the host
    // answers on the second click.
    QObject::connect(grid.get(), &ucMyGrid::BrowseClick, [&](bool* c, bool*, QString* t) {
        *c = cancel;
        *t = "from host";
    });
    int windowAsked = 0;
    QObject::connect(grid.get(), &ucMyGrid::BrowseBeforeShowWindow, [&](QString* cap, int* upd) {
        ++windowAsked;
        *cap = "Host caption";
        *upd = 2;
    });
    grid->OnBrowseClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(last.text, "from host");
    EXPECT_EQ(last.caption, "Host caption");
    EXPECT_FALSE(last.showButtons);
    // The host's 2 in upd withholds the update, so "edited" never reaches the cell.
    EXPECT_EQ(grid->TextMatrix(1, 1), "abc");

    cancel = true;
    grid->OnBrowseClick();
    EXPECT_EQ(windowAsked, 2); // asked even when cancelled
    EXPECT_EQ(shown, 1);
}
