// The result grid worked with the mouse over the demo instance: columns hidden from the
// header's menu and moved by dragging their header, and the cell button over LOB cells.
#include "DemoGridTest.h"

#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Drives the result grid with synthesized mouse events and compares what it then shows as plain
// strings. Every test starts from the same three-row table, loaded into a grid that is already on
// screen, because the helpers take click positions from the live header layout. The header helpers
// send events to the header's viewport and then drain the event queue, so a test can read headers
// and cells as soon as they return. Context menus are answered by an installed chooser function,
// which has to be in place before the click that opens the menu.
class GridMouse : public DemoGridTest {
protected:
    void SetUp() override
    {
        DemoGridTest::SetUp();
        db->ExecuteSQL(QStringLiteral("create table m (c1 number primary key, c2 varchar2(5), c3 varchar2(5),"
                                      " c4 varchar2(5), c5 varchar2(5), c6 varchar2(5), doc clob, pic blob)"));
        for (int i = 1; i <= 3; ++i)
            db->ExecuteSQL(QStringLiteral("insert into m values (%1, 'b%1', 'c%1', 'd%1', 'e%1', 'f%1', 'text', null)").arg(i));
        grid.resize(900, 400);
        grid.show();
        Load(QStringLiteral("select c1, c2, c3, c4, c5, c6 from m order by c1"));
    }
    // The choosers installed by the tests capture locals by reference, so none may stay installed
    // once the test is over.
    void TearDown() override { PopupMenu::SetChooser(nullptr); }

    void Load(const QString& sql)
    {
        grid.SetDynaset(db->CreateDynaset(sql, 0), db, session);
        grid.Refresh();
        QApplication::processEvents();
    }

    // The header texts of the data columns, and row 1's cells, which must follow them.
    QString Headers()
    {
        QStringList h;
        // Column 0 is skipped because data columns count from 1; row 0 holds the header texts.
        for (int c = 1; c < g()->Cols(); ++c)
            h << g()->TextMatrix(0, c);
        return h.join(u' ');
    }
    QString FirstRow()
    {
        QStringList r;
        for (int c = 1; c < g()->Cols(); ++c)
            r << g()->TextMatrix(1, c);
        return r.join(u' ');
    }

    // Gives the middle of a column's header in viewport coordinates. Grid columns count from 1 and
    // header sections from 0, so column 2 is section 1. Aiming at the middle keeps the press away
    // from the section borders.
    QPoint HeaderPoint(int col)
    {
        QHeaderView* h = g()->horizontalHeader();
        return QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
    }

    // Plays press, move and release. The target point is worked out from the layout again for the
    // release, and the final event pass lets queued work finish before the caller reads the
    // columns.
    void Drag(int from, int to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* vp = g()->horizontalHeader()->viewport();
        QTest::mousePress(vp, button, {}, HeaderPoint(from));
        QTest::mouseMove(vp, HeaderPoint(to));
        QTest::mouseRelease(vp, button, {}, HeaderPoint(to));
        QApplication::processEvents();
    }

    // A right click on the header of a column; the menu answers with the item keyed `key`.
    QString RightClickHeader(int col, const QString& key)
    {
        // Stays empty if no menu opens, so comparing the returned name also proves that a menu
        // came up.
        QString set;
        PopupMenu::SetChooser([&](PopupMenu& menu) {
            set = menu.StoredName();
            return menu.IndexForKey(key);
        });
        QWidget* vp = g()->horizontalHeader()->viewport();
        QTest::mousePress(vp, Qt::RightButton, {}, HeaderPoint(col));
        QTest::mouseRelease(vp, Qt::RightButton, {}, HeaderPoint(col));
        QApplication::processEvents();
        return set;
    }
};

// Collects the keys of the visible entries in a button's menu, in menu order. Hidden entries are
// left out, so comparing the list checks both the choice of items and their sequence.
QStringList Offered(KeyedToolbar* bar, const char* button)
{
    QStringList keys;
    for (QAction* a : bar->ButtonMenu(QLatin1String(button))->actions())
        if (a->isVisible())
            keys << a->data().toString();
    return keys;
}

} // namespace

// The rule is the same in both directions: dragging 2 onto 5 takes C2 out and puts it after C5,
// and dragging 5 onto 2 puts C5 after C2. The first row is compared as well, so a header that
// moved without its data would fail.
TEST_F(GridMouse, DraggingAHeaderPutsTheColumnRightOfTheOneDroppedOn)
{
    struct Case {
        int from, to;
        Qt::MouseButton button;
        const char* headers;
        const char* row;
    } cases[] = {
        {2, 5, Qt::LeftButton, "C1 C3 C4 C5 C2 C6", "1 c1 d1 e1 b1 f1"},
        {5, 2, Qt::LeftButton, "C1 C2 C5 C3 C4 C6", "1 b1 e1 c1 d1 f1"},
        {3, 3, Qt::LeftButton, "C1 C2 C3 C4 C5 C6", "1 b1 c1 d1 e1 f1"},  // dropped where it began
        {2, 5, Qt::MiddleButton, "C1 C2 C3 C4 C5 C6", "1 b1 c1 d1 e1 f1"}, // another button
    };
    // Read before any drag, as the reference for the colour check after each case.
    const QColor selection = OleColor::ToQColor(g()->BackColorSel());
    for (const Case& c : cases) {
        // The column numbers in each case assume the order C1 to C6, so the previous case's move
        // has to be undone first.
        grid.ReloadAtTopRow(); // every field again, in dynaset order
        Drag(c.from, c.to, c.button);
        EXPECT_EQ(Headers(), QLatin1String(c.headers)) << c.from << " to " << c.to;
        EXPECT_EQ(FirstRow(), QLatin1String(c.row)) << c.from << " to " << c.to;
        EXPECT_FALSE(grid.DragHeader()->isVisible());
        EXPECT_EQ(OleColor::ToQColor(g()->BackColorSel()), selection) << "the selection colours come back";
    }
    // In edit mode a header drag moves nothing.
    grid.ReloadAtTopRow();
    grid.SetEditable(true);
    // The same drag as the first case, which did move C2, so an unchanged order here comes from
    // edit mode.
    Drag(2, 5);
    EXPECT_EQ(Headers(), QStringLiteral("C1 C2 C3 C4 C5 C6"));
}

TEST_F(GridMouse, HideColumnRemovesTheRightClickedColumnAndShowAllBringsItBack)
{
    EXPECT_EQ(RightClickHeader(4, QStringLiteral("Hide")), QStringLiteral("column"));
    EXPECT_EQ(Headers(), QStringLiteral("C1 C2 C3 C5 C6"));
    EXPECT_EQ(FirstRow(), QStringLiteral("1 b1 c1 e1 f1"));
    // The record view lists only the columns shown.
    grid.SetViewMode(true);
    EXPECT_EQ(grid.RecordView()->rows(), 6);
    EXPECT_EQ(grid.RecordView()->TextMatrix(4, 1), QStringLiteral("C5"));
    grid.SetViewMode(false);

    // The column clicked only serves to open the menu; the hidden C4 returns to its old place
    // between C3 and C5.
    RightClickHeader(1, QStringLiteral("ShowAll"));
    EXPECT_EQ(Headers(), QStringLiteral("C1 C2 C3 C4 C5 C6"));

    // In edit mode the header offers the list menu instead.
    grid.SetEditable(true);
    EXPECT_EQ(RightClickHeader(4, QStringLiteral("Hide")), QStringLiteral("list"));
    EXPECT_EQ(Headers(), QStringLiteral("C1 C2 C3 C4 C5 C6"));
}

TEST_F(GridMouse, TheLastDataColumnCannotBeHidden)
{
    Load(QStringLiteral("select c2 from m order by c1"));
    RightClickHeader(1, QStringLiteral("Hide"));
    // Stops the test here if no dialog came up, since the next line reads the last one.
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("The last column cannot be hidden !"));
    EXPECT_EQ(Headers(), QStringLiteral("C2"));
}

TEST_F(GridMouse, TheCellButtonFollowsTheTypeAndTheEditMode)
{
    Load(QStringLiteral("select c1, c2, doc, pic from m order by c1"));
    KeyedToolbar* more = grid.Toolbar(QStringLiteral("tbmore"));
    const QStringList readItems = {"open", "openwith", "saveAs"};
    const QStringList editItems = {"open", "openwith", "saveAs", "update", "sep", "setNull", "setEmpty"};
    struct Case {
        int col;
        bool edit;
        bool click;
        bool shown;
        QStringList items;
    } cases[] = {
        {3, false, false, true, readItems}, // CLOB, reached with the keyboard
        {4, false, false, true, readItems}, // BLOB
        {2, false, true, false, {}},        // a text column has none
        {3, true, false, false, {}},        // edit mode: a cell reached with the keyboard shows none ...
        {3, true, true, true, editItems},   // ... a click shows it with every item
        {4, true, true, true, editItems},
        {1, true, true, false, {}},
    };
    for (const Case& c : cases) {
        grid.SetEditable(c.edit);
        g()->setRow(2);
        // Leaves the target column first, so that entering it is a real change of cell even when
        // the previous case ended there, as with the two edit cases on column 3.
        g()->setCol(c.col == 1 ? 2 : 1);
        g()->setCol(c.col);
        QApplication::processEvents();
        if (c.click) {
            // Model indexes leave out the fixed row and column: grid row 2 is model row 1, and
            // column 3 is model column 2.
            const QRect cell = g()->visualRect(g()->model()->index(1, c.col - 1));
            QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, cell.center());
            QApplication::processEvents();
        }
        SCOPED_TRACE(testing::Message() << "col " << c.col << " edit " << c.edit << " click " << c.click);
        ASSERT_EQ(more->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_TRUE(more->ButtonVisible(QStringLiteral("lob")));
        EXPECT_FALSE(more->ButtonVisible(QStringLiteral("object")));
        EXPECT_EQ(Offered(more, "lob"), c.items);
        // Over the right edge of the current cell.
        const QRect cell = g()->visualRect(g()->model()->index(1, c.col - 1));
        // The cell rectangle is in viewport coordinates, so it is mapped to the grid's before
        // being compared with the toolbar's position; two pixels of difference are allowed.
        const QPoint right = g()->viewport()->mapTo(&grid, cell.topRight());
        EXPECT_NEAR(more->geometry().right(), right.x(), 2);
    }

    // The record view's own button: by the field of its line, locked while a record is added.
    grid.SetEditable(true);
    struct Line {
        bool adding;
        int line;
        const char* button;
        bool enabled;
    } lines[] = {{false, 3, "lob", true}, {false, 2, "object", true}, {true, 3, "lob", false}};
    for (const Line& l : lines) {
        grid.SetViewMode(true, l.adding);
        KeyedToolbar* rvMore = grid.RecordView()->MoreButton();
        grid.RecordView()->Model()->SetCurrent(l.line == 3 ? 2 : 3, 2);
        grid.RecordView()->Model()->SetCurrent(l.line, 2);
        SCOPED_TRACE(testing::Message() << "line " << l.line << " adding " << l.adding);
        EXPECT_EQ(g()->Col(), l.line) << "the grid's column follows the line";
        EXPECT_TRUE(rvMore->ButtonVisible(QLatin1String(l.button)));
        EXPECT_EQ(rvMore->isEnabled(), l.enabled);
        grid.SetViewMode(false);
    }
}

TEST_F(GridMouse, FilterItemsFollowTheCellAndReachTheHostAsTheirKey)
{
    Load(QStringLiteral("select c1, c2, c5 from m order by c1"));
    db->ExecuteSQL(QStringLiteral("update m set c5 = null"));
    // Loaded again after the update so that the grid shows C5 as null in all three rows.
    Load(QStringLiteral("select c1, c2, c5 from m order by c1"));
    QStringList keys;
    QObject::connect(&grid, &ucEditFlex::MenuClick, [&](const QString& k) { keys << k; });
    struct Case {
        int col;
        bool filters;
        bool edit;
        QStringList shown;
        const char* equalCaption;
    } cases[] = {
        {3, true, false, {"=", "IS NULL", "IS NOT NULL"}, "Add Filter: C5 = "},
        {2, true, false, {"=", "<>", "IS NULL", "IS NOT NULL"}, "Add Filter: C2 = b1"},
        {1, true, false, {"=", "<>", ">", "<", ">=", "<=", "IS NULL", "IS NOT NULL"}, "Add Filter: C1 = 1"},
        {1, false, false, {}, ""},
        {1, true, true, {}, ""},
    };
    for (const Case& c : cases) {
        grid.bShowFilterMenu = c.filters;
        grid.SetEditable(c.edit);
        QStringList shown;
        QString equal;
        bool separator = false;
        // Records the state of the menu while it is open, then picks the last expected item. In
        // the first three cases that is "IS NOT NULL", the key the signal must carry.
        PopupMenu::SetChooser([&](PopupMenu& menu) {
            for (const char* k : {"=", "<>", ">", "<", ">=", "<=", "IS NULL", "IS NOT NULL"})
                if (menu.ItemAt(menu.IndexForKey(QLatin1String(k)))->visible)
                    shown << QLatin1String(k);
            equal = menu.ItemAt(menu.IndexForKey(QStringLiteral("=")))->caption;
            separator = menu.ItemAt(menu.IndexForKey(QStringLiteral("Filter")))->visible;
            return c.shown.isEmpty() ? 0 : menu.IndexForKey(c.shown.last());
        });
        // Model row 0 is the first data row, which is why the captions end in b1 and 1.
        const QRect cell = g()->visualRect(g()->model()->index(0, c.col - 1));
        QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, cell.center());
        // Cleared after the left click, so that only keys sent by the right click are counted.
        keys.clear();
        QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, cell.center());
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "col " << c.col << " filters " << c.filters << " edit " << c.edit);
        EXPECT_EQ(shown, c.shown);
        // The item keyed "Filter" has to be visible exactly when filter items are expected.
        EXPECT_EQ(separator, !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(equal, QLatin1String(c.equalCaption));
            EXPECT_EQ(keys, QStringList{c.shown.last()});
        }
    }
    // One header row plus the three data rows, even after filter items were chosen.
    EXPECT_EQ(g()->Rows(), 4) << "the grid filters no rows itself";
}
