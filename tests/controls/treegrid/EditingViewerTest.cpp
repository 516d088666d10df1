/*
 * Drives a ucMyGrid3 through in-cell editing, the value viewer, the browse button and row moves,
 * either by calling its Notify methods or by sending Qt events to its editor widgets. An EditGrid
 * supplies three filled rows and records the change and cancel signals; a ViewerSpy stands in for
 * the viewer window, records what it was asked to show and returns a preset answer. Results are
 * read back from the cells, the widgets and those records. The hooks are static, so whatever a
 * test installs has to be cleared before the next one runs.
 */
#include "controls/treegrid/TreeGridHooks.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {
void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Aims four pixels inside the right edge, where a combo box normally has its arrow.
void Press(QWidget* w)
{
    const QPointF at(w->width() - 4, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The connected lambdas hold this, so an EditGrid must stay where it was built and not be copied.
struct EditGrid {
    ucMyGrid3 g;
    QList<QPair<int, int>> changes;
    int cancels = 0;
    EditGrid()
    {
        g.resize(500, 240);
        g.setCols(3);
        g.SetTextMatrix(0, 1, "NAME");
        g.SetTextMatrix(0, 2, "KIND");
        g.SetTextMatrix(0, 3, "ON");
        // The tags choose how a cell is edited: 1 opens the text box, 2 the combo box, and 3
        // toggles a check in place.
        g.SetColumnTag(1, 1);
        g.SetColumnTag(2, 2);
        g.SetColumnTag(3, 3);
        for (int i = 0; i < 3; ++i) {
            g.AddRow();
            g.SetTextMatrix(g.rows(), 1, QStringLiteral("row%1").arg(g.rows()));
            g.SetTextMatrix(g.rows(), 2, "TABLE");
        }
        g.SetEditable(true);
        g.show();
        // Connected after the cells are filled, so the setup writes are not counted and changes
        // starts out empty.
        QObject::connect(&g, &ucMyGrid3::CellChange, [this](int r, int c) { changes << qMakePair(r, c); });
        QObject::connect(&g, &ucMyGrid3::CancelEdit, [this] { ++cancels; });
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
    // The hook captured this, so it is replaced by an empty function before the spy goes away.
    ~ViewerSpy() { TreeGridHooks::SetValueViewer({}); }
};
} // namespace

TEST(TreeGridEditing, TypedCharacterStartsTheTextAndEnterCommitsOnlyChanges)
{
    EditGrid t;
    // False means that an editor has opened. The typed x goes behind the existing text, which
    // turns row1 into row1x.
    EXPECT_FALSE(t.g.NotifyEditRequest(1, 1, 'x'));
    ASSERT_TRUE(t.g.txtEdit()->isVisible());
    EXPECT_EQ(t.g.txtEdit()->text(), "row1x");
    Key(t.g.txtEdit(), Qt::Key_Return);
    EXPECT_EQ(t.g.TextMatrix(1, 1), "row1x");
    EXPECT_EQ(t.changes, (QList<QPair<int, int>>{{1, 1}}));
    // CancelEdit marks the end of an edit, even a committed one: 1 here, 2 after the Enter without
    // a change, 3 after Escape.
    EXPECT_EQ(t.cancels, 1);
    EXPECT_FALSE(t.g.txtEdit()->isVisible());

    t.g.NotifyEditRequest(2, 1, 0); // no character: the text is selected
    EXPECT_EQ(t.g.txtEdit()->selectedText(), "row2");
    // The text is still row2, so Enter closes the editor without a second CellChange.
    Key(t.g.txtEdit(), Qt::Key_Return);
    EXPECT_EQ(t.changes.size(), 1);
    EXPECT_EQ(t.cancels, 2);

    t.g.NotifyEditRequest(3, 1, 0);
    t.g.txtEdit()->setText("changed");
    Key(t.g.txtEdit(), Qt::Key_Escape);
    EXPECT_EQ(t.g.TextMatrix(3, 1), "row3");
    EXPECT_EQ(t.changes.size(), 1);
    EXPECT_EQ(t.cancels, 3);
}

TEST(TreeGridEditing, RefusedRequestsOpenNoEditor)
{
    EditGrid t;
    t.g.setCols(4); // column 4 has no edit type
    // True means that the request is finished without an editor.
    EXPECT_TRUE(t.g.NotifyEditRequest(1, 4, 0));
    bool cancel = true;
    // Reads cancel by reference, so the test can switch between refusing and allowing without
    // connecting again.
    QObject::connect(&t.g, &ucMyGrid3::RequestEdit, [&](int, int, bool& c) { c = cancel; });
    EXPECT_TRUE(t.g.NotifyEditRequest(1, 3, 0)); // the host refuses: the check stays clear
    EXPECT_EQ(t.g.TextMatrix(1, 3), "0");
    cancel = false;
    EXPECT_TRUE(t.g.NotifyEditRequest(1, 3, 0)); // a check cell toggles instead of editing
    EXPECT_EQ(t.g.TextMatrix(1, 3), "1");
    EXPECT_TRUE(t.g.NotifyEditRequest(1, 3, 0));
    EXPECT_EQ(t.g.TextMatrix(1, 3), "0");
    // The two toggles, 0 to 1 and back, each raised CellChange; the refused one raised nothing.
    EXPECT_EQ(t.changes.size(), 2);
    EXPECT_FALSE(t.g.txtEdit()->isVisible());
    EXPECT_FALSE(t.g.cmbEdit()->isVisible());
}

TEST(TreeGridEditing, ListItemsLiveForOneEdit)
{
    EditGrid t;
    int drops = 0;
    QObject::connect(&t.g, &ucMyGrid3::DropDown, [&](int, int) { ++drops; });
    t.g.SetRow(1);
    t.g.SetCol(2);
    t.g.StartEdit();
    ASSERT_TRUE(t.g.cmbEdit()->isVisible());
    EXPECT_EQ(t.g.cmbEdit()->currentText(), "TABLE");
    // Items are added after StartEdit because each new edit begins with an empty list, as the
    // count of 0 further down shows.
    t.g.ComboxAddItem("VIEW");
    t.g.ComboxAddItem("INDEX");
    EXPECT_EQ(t.g.ComboxListCount(), 2);
    t.g.cmbEdit()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the test
    // emits it to commit the item.
    emit t.g.cmbEdit()->activated(0);
    EXPECT_EQ(t.g.TextMatrix(1, 2), "VIEW");
    EXPECT_EQ(t.changes, (QList<QPair<int, int>>{{1, 2}}));
    t.g.StartEdit(2, 2);
    EXPECT_EQ(t.g.ComboxListCount(), 0);
    Press(t.g.cmbEdit());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(t.g.ComboxLastDropDown(), 2);
    t.g.CancelCellEdit();
}

TEST(TreeGridEditing, StartEditDefaultsAndTheTreeIndent)
{
    EditGrid t;
    t.g.StartEdit(3, 0); // column 0 means column 1
    ASSERT_TRUE(t.g.txtEdit()->isVisible());
    EXPECT_EQ(t.g.Row(), 3);
    // Left edge of the editor in a flat grid, the base for measuring the tree indent below.
    const int flatLeft = t.g.txtEdit()->x();
    t.g.CancelCellEdit();

    t.g.SetQuenlowTreeMode(true);
    t.g.SetTreeNodeLevel(2, 2);
    t.g.SetTreeNodeLevel(3, 2);
    // Called once the levels are set, so that the tree is built from them.
    t.g.TreeNodeInit();
    t.g.SetLeftDynamicIconWidth(1, 16);
    t.g.StartEdit(3, 1);
    ASSERT_TRUE(t.g.txtEdit()->isVisible());
    // Level 2 with an icon width of 16 moves the editor 2 * 16 + 2 = 34 pixels to the right; one
    // pixel either way is accepted.
    EXPECT_NEAR(t.g.txtEdit()->x() - flatLeft, 2 * 16 + 2, 1);
    t.g.CancelCellEdit();

    t.g.SetEditable(false);
    t.g.StartEdit(1, 1);
    EXPECT_FALSE(t.g.txtEdit()->isVisible());
}

TEST(TreeGridViewer, UpdateWritesBackAndRaisesTheEditChange)
{
    EditGrid t;
    ViewerSpy viewer;
    t.g.SetRow(2);
    t.g.SetCol(1);
    // The first member says whether the user chose to update, the second is the text to write
    // back.
    viewer.answer = {true, "new text"};
    // No text is passed, so the viewer gets that of the current cell, and the caption is made from
    // the row number and the column's header.
    t.g.BrowseCell(false, QString());
    ASSERT_EQ(viewer.requests.size(), 1);
    EXPECT_EQ(viewer.requests[0].caption, "Row:2 , Column:NAME");
    EXPECT_EQ(viewer.requests[0].text, "row2");
    EXPECT_TRUE(viewer.requests[0].showButtons);
    EXPECT_EQ(t.g.TextMatrix(2, 1), "new text");
    EXPECT_EQ(t.changes, (QList<QPair<int, int>>{{2, 1}}));

    viewer.answer = {false, "cancelled"};
    t.g.BrowseCell(false, QString());
    EXPECT_EQ(t.g.TextMatrix(2, 1), "new text");
}

TEST(TreeGridViewer, ReadOnlyUnlessATextColumnAllowsIt)
{
    EditGrid t;
    ViewerSpy viewer;
    viewer.answer = {true, "ignored"};
    struct Case { int col, cellUpdate; bool buttons; };
    // Column 1 is text and can be updated with cellUpdate 0 or 1 but not 2; column 2 is a list
    // column and stays read-only even with 0.
    for (const Case c : {Case{1, 0, true}, Case{1, 1, true}, Case{1, 2, false}, Case{2, 0, false}}) {
        t.g.SetRow(1);
        t.g.SetCol(c.col);
        const QString before = t.g.TextMatrix(1, c.col);
        t.g.BrowseCell(false, QString(), "Caption", c.cellUpdate);
        EXPECT_EQ(viewer.requests.last().showButtons, c.buttons) << c.col << "/" << c.cellUpdate;
        EXPECT_EQ(viewer.requests.last().caption, "Caption");
        // The spy still answers with an update here, but a viewer shown without buttons must not
        // change the cell.
        if (!c.buttons) {
            EXPECT_EQ(t.g.TextMatrix(1, c.col), before);
        }
        // Cases that may update leave "ignored" in this cell, so it is put back for the next one.
        t.g.SetTextMatrix(1, 1, "row1");
    }
}

TEST(TreeGridViewer, FormattingAndTheClickPath)
{
    EditGrid t;
    ViewerSpy viewer;
    // Only text that starts with select is changed; the other statement comes back as it was and
    // still gets the heading line.
    TreeGridHooks::SetFormatSQL([](const QString& s) { return s.startsWith("select") ? "SELECT *\r\n  FROM dual" : s; });
    t.g.SetRow(1);
    t.g.SetCol(1);
    t.g.BrowseCell(true, "select * from dual");
    EXPECT_EQ(viewer.requests.last().text, "-- Formatted by Trelvic\r\nSELECT *\r\n  FROM dual");
    t.g.BrowseCell(true, "begin null; end;");
    EXPECT_EQ(viewer.requests.last().text, "-- Formatted by Trelvic\r\nbegin null; end;");
    // ViewerSpy resets only the viewer hook, so the formatter has to be removed here.
    TreeGridHooks::SetFormatSQL({});

    int windows = 0;
    QObject::connect(&t.g, &ucMyGrid3::BrowseClick, [](bool& cancel, bool&, QString&) { cancel = true; });
    QObject::connect(&t.g, &ucMyGrid3::BrowseBeforeShowWindow, [&](QString&, int&) { ++windows; });
    const int shown = int(viewer.requests.size());
    // Cancelling in BrowseClick keeps the viewer closed, yet BrowseBeforeShowWindow is still
    // raised once.
    t.g.NotifyBrowseClick();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(viewer.requests.size(), shown);

    // Without rows there is no current cell, so even an explicit text opens no viewer.
    ucMyGrid3 empty;
    empty.setCols(1);
    empty.BrowseCell(false, "x");
    EXPECT_EQ(viewer.requests.size(), shown);
}

TEST(TreeGridViewer, BrowseButtonFollowsTheSelection)
{
    EditGrid t;
    t.g.SetShowBrowseButton(true);
    QString caption = "Open";
    bool cancel = false;
    // The host is asked again as the selection moves, so changing caption or cancel takes effect
    // at the next SetRow or SetCol.
    QObject::connect(&t.g, &ucMyGrid3::BrowseBeforeShow, [&](QString& c, bool& x) { c = caption; x = cancel; });
    t.g.SetRow(1);
    t.g.SetCol(1);
    ASSERT_TRUE(t.g.cmdBrowse()->isVisible());
    EXPECT_EQ(t.g.cmdBrowse()->text(), "Open");
    int l = 0, top = 0, w = 0, h = 0;
    t.g.CellBoundary(1, 1, l, top, w, h);
    // CellBoundary counts 1440 units to the inch, so a width of 1500 at 96 dpi is 100 pixels. The
    // button has to start at the right edge of column 1, give or take two pixels.
    EXPECT_GE(t.g.cmdBrowse()->x(), t.g.Grid()->x() + w * t.g.Grid()->logicalDpiX() / 1440 - 2);
    t.g.SetCol(3); // check column
    EXPECT_FALSE(t.g.cmdBrowse()->isVisible());
    cancel = true;
    t.g.SetCol(1);
    EXPECT_FALSE(t.g.cmdBrowse()->isVisible());
    cancel = false;
    t.g.SetRow(2);
    EXPECT_TRUE(t.g.cmdBrowse()->isVisible());
    t.g.AddRow();
    EXPECT_FALSE(t.g.cmdBrowse()->isVisible());

    // the simple tree: node rows and empty member rows get no button; others at the last column
    t.g.SetTreeMode(true);
    // This icon is what makes row 1 a node row; row 4, added above, is the empty member row.
    t.g.SetCellIcon("1", "1", "TREECOL");
    t.g.SetRow(1);
    EXPECT_FALSE(t.g.cmdBrowse()->isVisible());
    t.g.SetRow(4);
    EXPECT_FALSE(t.g.cmdBrowse()->isVisible());
    t.g.SetRow(2);
    EXPECT_TRUE(t.g.cmdBrowse()->isVisible());
    // View columns count from 0, so 2 is the third and last column, although column 1 is current.
    EXPECT_GT(t.g.cmdBrowse()->x(), t.g.Grid()->columnViewportPosition(2));
}

TEST(TreeGridMoves, DraggedRowsAskTheHostAndMoveWithTheirSubtree)
{
    ucMyGrid3 g;
    g.setCols(1);
    g.SetQuenlowTreeMode(true);
    for (const auto& n : QVector<QPair<QString, int>>{{"A", 1}, {"a1", 2}, {"B", 1}}) {
        g.AddRow();
        g.SetTextMatrix(g.rows(), 1, n.first);
        g.SetTreeNodeLevel(g.rows(), n.second);
    }
    g.TreeNodeInit();
    bool refuse = true;
    QList<int> after;
    QObject::connect(&g, &ucMyGrid3::BeforeMoveRow, [&](int, int, bool& c) { c = refuse; });
    QObject::connect(&g, &ucMyGrid3::AfterMoveRow, [&](int f, int t) { after << f << t; });
    // Target 4 is one past the last row and means the end of the list.
    EXPECT_FALSE(g.NotifyRowMove(1, 4));
    EXPECT_EQ(g.TextMatrix(1, 1), "A");
    refuse = false;
    EXPECT_TRUE(g.NotifyRowMove(1, 4));
    EXPECT_EQ(g.TextMatrix(1, 1), "B");
    EXPECT_EQ(g.TextMatrix(3, 1), "a1");
    EXPECT_EQ(g.GetParentIdx(3), 2);
    // AfterMoveRow reports where the row landed, not the target asked for: A leaves row 1 with a1,
    // B moves up to 1, and A ends at 2.
    EXPECT_EQ(after, (QList<int>{1, 2}));
    EXPECT_EQ(g.Row(), 2);
}
