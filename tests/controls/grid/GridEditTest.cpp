/*
 * Drives in-place editing from request to commit or cancel, and the events that surround it.
 * RequestEdit picks the text box, the list or a direct toggle from the column's tag, and the host
 * can refuse through a signal. Ending an edit writes the cell and raises CellChange if the text
 * differs. The rest covers the browse button that follows the selected cell, row changes reported
 * at key release, and Ctrl+C, which must copy without being taken for typing.
 */
#include "GridFixture.h"

#include "controls/grid/GridComboEdit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

class GridEditTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // One column for each way of editing: tag 1 opens the text box, 2 the list, 3 toggles a
        // check, and column 4 keeps type 0, which refuses edits. Row 2 gives the tests somewhere
        // to move to.
        Fill({{"xyz", "pick", "", "fixed"}, {"two", "", "", ""}});
        grid->SetColumnTag(1, 1);
        grid->SetColumnTag(2, 2);
        grid->SetColumnTag(3, 3);
        grid->SetEditable(true);
    }
    GridView* view() { return grid->vbGrid(); }
};

TEST_F(GridEditTest, TypingOpensTheTextBoxWithTheKeyBeforeTheOldText)
{
    view()->RequestEdit(1, 1, 'a');
    ASSERT_TRUE(view()->IsEditing());
    QLineEdit* ed = grid->txtEdit();
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), "axyz");
    // The typed key stands before the selected old text, so the next key replaces "xyz": typing b
    // after a leaves "ab".
    EXPECT_EQ(ed->selectionStart(), 1);
    EXPECT_EQ(ed->selectedText(), "xyz");
    view()->CancelEdit();

    view()->RequestEdit(1, 1, 13); // below a blank: the old text, all selected
    EXPECT_EQ(grid->txtEdit()->text(), "xyz");
    EXPECT_EQ(grid->txtEdit()->selectedText(), "xyz");
}

TEST_F(GridEditTest, EnterCommitsOnceEscapeAndUnchangedTextRaiseNothing)
{
    Spy changes;
    Watch(grid.get(), &ucMyGrid::CellChange, &changes);
    view()->RequestEdit(1, 1, 0);
    grid->txtEdit()->setText("new");
    Key(grid->txtEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 1), "new");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(grid->txtEdit()->isVisible());
    EXPECT_FALSE(view()->IsEditing());

    view()->RequestEdit(1, 1, 0);
    grid->txtEdit()->setText("dropped");
    Key(grid->txtEdit(), Qt::Key_Escape);
    EXPECT_EQ(grid->TextMatrix(1, 1), "new");

    // The edit ends with the text it began with. The count of 1 below therefore covers both this
    // Enter and the Escape before it.
    view()->RequestEdit(1, 1, 0);
    Key(grid->txtEdit(), Qt::Key_Return);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(GridEditTest, CheckCellsToggleAndTypeZeroHostCancelAndCopyKeyRefuse)
{
    Spy changes;
    Watch(grid.get(), &ucMyGrid::CellChange, &changes);
    // A check cell flips inside the request itself, from "0" to "1", so there is no editing state
    // to end afterwards.
    view()->RequestEdit(1, 3, 0);
    EXPECT_EQ(grid->TextMatrix(1, 3), "1");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(view()->IsEditing());
    EXPECT_FALSE(grid->txtEdit()->isVisible());

    view()->RequestEdit(1, 4, 'q'); // type 0
    EXPECT_FALSE(view()->IsEditing());

    auto conn = QObject::connect(grid.get(), &ucMyGrid::RequestEdit, [](int, int, bool* c) { *c = true; });
    view()->RequestEdit(1, 1, 'q');
    EXPECT_FALSE(view()->IsEditing());
    EXPECT_FALSE(grid->txtEdit()->isVisible());
    // The refusing handler has to go, or the final request of this test, which must open the
    // editor, would be refused as well.
    QObject::disconnect(conn);

    int key = 67, shift = 2;
    grid->OnKeyDown(&key, &shift); // Ctrl+C held
    view()->RequestEdit(1, 1, 'c');
    EXPECT_FALSE(view()->IsEditing());
    // Releasing the key lifts the block, and the same request that was just refused now opens the
    // editor.
    grid->OnKeyUp(&key, &shift);
    view()->RequestEdit(1, 1, 'c');
    EXPECT_TRUE(view()->IsEditing());
}

TEST_F(GridEditTest, ListEditorIsFilledByTheHostOnEveryDropDownAndCommitsItsText)
{
    int lastInHandler = 0;
    // Starting at -1 separates a handler that never ran from one that found an empty list, which
    // gives 0.
    int listAtDrop = -1;
    QObject::connect(grid.get(), &ucMyGrid::DropDown, [&](int, int) {
        lastInHandler = grid->ComboxLastDropDown();
        listAtDrop = grid->ComboxListCount();
        // The handler runs at each drop-down, so without clearing first the items would pile up
        // with every opening.
        grid->ComboxClear();
        grid->ComboxAddItem("b");
        grid->ComboxAddItem("B");
        grid->ComboxAddItem("a");
        grid->ComboxSort();
    });
    grid->SetRow(1);
    grid->SetCol(2);
    view()->RequestEdit(1, 2, 0);
    ASSERT_TRUE(grid->cmbEdit()->isVisible());
    EXPECT_EQ(grid->cmbEdit()->currentText(), "pick");
    grid->cmbEdit()->showPopup();
    grid->cmbEdit()->hidePopup();
    // The cell being edited is row 1, column 2, so the 2 is its column.
    EXPECT_EQ(lastInHandler, 2);
    EXPECT_EQ(listAtDrop, 0);
    ASSERT_EQ(grid->ComboxListCount(), 3);
    // The sort goes by character code, capitals first: B (66), a (97), b (98).
    EXPECT_EQ(grid->cmbEdit()->itemText(0), "B");
    EXPECT_EQ(grid->cmbEdit()->itemText(1), "a");
    EXPECT_EQ(grid->cmbEdit()->itemText(2), "b");
    // The text is not one of the three items; the list editor commits free text too.
    grid->ComboxSetText("typed");
    view()->EndEdit();
    EXPECT_EQ(grid->TextMatrix(1, 2), "typed");
    EXPECT_EQ(grid->ComboxListCount(), 0); // emptied at the end of every edit
}

TEST_F(GridEditTest, MovingOffACellWithoutEditorEndsItsEditWithoutWriting)
{
    // The tag goes straight to the model as a string. The view then enters its editing state
    // although no editor widget is there to end it, so moving to another row has to do that.
    grid->Model()->SetTag(4, "7"); // a type no editor serves
    view()->RequestEdit(1, 4, 'q');
    EXPECT_TRUE(view()->IsEditing());
    grid->SetRow(2);
    EXPECT_FALSE(view()->IsEditing());
    EXPECT_EQ(grid->TextMatrix(1, 4), "fixed");
}

TEST_F(GridEditTest, BrowseButtonFollowsTheCellUnlessCheckOrCancelled)
{
    grid->SetShowBrowseButton(true);
    QString caption;
    bool cancel = false;
    // Both locals are captured by reference, so each later OnSelectionChange gets whatever the
    // test has set by then. While the host supplies no caption the button shows "...".
    QObject::connect(grid.get(), &ucMyGrid::BrowseBeforeShow, [&](QString* c, bool* k) {
        *c = caption;
        *k = cancel;
    });
    grid->SetColWidth(1, 120);
    grid->OnSelectionChange(1, 1);
    ASSERT_TRUE(grid->cmdBrowse()->isVisible());
    EXPECT_EQ(grid->cmdBrowse()->text(), "...");
    // Just right of the cell.
    EXPECT_NEAR(grid->cmdBrowse()->x(), view()->columnViewportPosition(0) + 120 + view()->viewport()->x(), 2);

    // Column 3 is the check column, so the button is hidden even though the host has not
    // cancelled.
    grid->OnSelectionChange(1, 3);
    EXPECT_FALSE(grid->cmdBrowse()->isVisible());

    caption = "Edit";
    grid->OnSelectionChange(1, 1);
    EXPECT_EQ(grid->cmdBrowse()->text(), "Edit");
    cancel = true;
    grid->OnSelectionChange(1, 2);
    EXPECT_FALSE(grid->cmdBrowse()->isVisible());
}

TEST_F(GridEditTest, BrowseButtonInTheLastColumnSitsInsideThePreviousCell)
{
    grid->SetShowBrowseButton(true);
    for (int c = 1; c <= 4; ++c)
        grid->SetColWidth(c, 145); // the last column ends at the grid's right edge
    grid->OnSelectionChange(1, 4);
    ASSERT_TRUE(grid->cmdBrowse()->isVisible());
    // columnViewportPosition counts from zero, so 2 is the third column. Its left edge plus its
    // width of 145 is where column 4 begins, and the button's right edge must meet that line
    // instead of running off the grid.
    const int prevRight = view()->viewport()->x() + view()->columnViewportPosition(2) + 145;
    EXPECT_NEAR(grid->cmdBrowse()->x() + grid->cmdBrowse()->width(), prevRight, 2);
}

TEST_F(GridEditTest, RowChangeIsReportedAtKeyUpAndAfterClear)
{
    Spy rowChanges;
    Watch(grid.get(), &ucMyGrid::RowChange, &rowChanges);
    view()->setFocus();
    grid->SetRow(1);
    grid->SetCol(1);
    int key = 0, shift = 0;
    grid->OnKeyUp(&key, &shift); // takes in the row set by code
    // SetRow alone leaves its change pending until a key is released. Taking it in and clearing
    // the spy here keeps it out of the counts below.
    rowChanges.clear();

    // The last argument splits the keystroke: 1 sends the press, 2 the release. The press moves to
    // row 2 without a report, and the release then reports it once.
    Key(view(), Qt::Key_Down, Qt::NoModifier, QString(), 1);
    EXPECT_EQ(rowChanges.count(), 0);
    Key(view(), Qt::Key_Down, Qt::NoModifier, QString(), 2);
    EXPECT_EQ(rowChanges.count(), 1);
    EXPECT_EQ(grid->Row(), 2);

    grid->SetEditable(false);
    // Right moves along the same row, so the release finds nothing new to report.
    Key(view(), Qt::Key_Right);
    EXPECT_EQ(rowChanges.count(), 1);

    grid->Clear(false);
    Fill({{"a"}});
    grid->SetRow(1);
    int k = 0, s = 0;
    // After the clear and refill, the row set by code counts as a fresh change at this release,
    // taking the count from 1 to 2.
    grid->OnKeyUp(&k, &s);
    EXPECT_EQ(rowChanges.count(), 2);
}

TEST_F(GridEditTest, CtrlCCopiesWithoutEditingAndAHostCanStopIt)
{
    grid->SetEditable(true);
    view()->setFocus();
    grid->SetRow(2);
    grid->SetCol(1);
    QGuiApplication::clipboard()->clear();
    // Ctrl+C arrives with the control character 3 as its text, so a view that treats any text as
    // typing would open the editor here.
    Key(view(), Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    EXPECT_FALSE(view()->IsEditing());

    // A marker text makes a copy that should not happen visible: it would replace "before" with
    // "two".
    QGuiApplication::clipboard()->setText("before");
    Key(view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    // The handler gets the key code by pointer, and setting it to 0 stops the copy that follows.
    QObject::connect(grid.get(), &ucMyGrid::KeyDown, [](int* code, int*) { *code = 0; });
    Key(view(), Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}
