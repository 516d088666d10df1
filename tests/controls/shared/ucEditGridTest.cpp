#include "common/MainOptions.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "controls/shared/ucText.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>

#include "UiInput.h"

#include <gtest/gtest.h>

namespace {
// A shown grid of three data rows; column 2 holds "a1".."a3", column 3 "b1".."b3".
struct Grid {
    ucEditGrid g;
    QStringList changes;
    Grid()
    {
        g.resize(500, 260);
        g.setRows(4);
        for (int r = 1; r <= 3; ++r) {
            g.SetTextMatrix(r, 2, QStringLiteral("a%1").arg(r));
            g.SetTextMatrix(r, 3, QStringLiteral("b%1").arg(r));
        }
        UiInput::ShowAndWait(&g);
        QObject::connect(&g, &ucEditGrid::Change, &g, [this](int r, int c, const QString& n, const QString& o) {
            changes << QStringLiteral("%1,%2:%3<-%4").arg(r).arg(c).arg(n, o);
        });
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { UiInput::Key(g.GetFlex(), key, mods); }
    void Text(const QString& text)
    {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(g.GetFlex(), &e);
    }
    QWidget* Editor() { return g.Editor()->hwnd(); }
    void At(int r, int c)
    {
        g.setRow(r);
        g.setCol(c);
    }
};
} // namespace

TEST(ucEditGrid, StartsWithTheHostsLayout)
{
    ucEditGrid g;
    EXPECT_EQ(g.GetRows(), 2);
    EXPECT_EQ(g.GetCols(), 4);
    EXPECT_EQ(g.GetRowData(0), 1);
    EXPECT_EQ(g.GetRowData(1), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.col(), 1);
}

TEST(ucEditGrid, TypedCharacterOpensTheEditorWithJustIt)
{
    Grid t;
    t.At(2, 2);
    t.Key(Qt::Key_X);
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_EQ(t.g.Editor()->Text(), QStringLiteral("x"));
    EXPECT_EQ(t.g.Editor()->SelStart(), 1);
    EXPECT_EQ(t.g.Editor()->SelLength(), 0);
    UiInput::Key(t.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.GetTextMatrix(2, 2), QStringLiteral("a2"));
    EXPECT_TRUE(t.changes.isEmpty());
}

TEST(ucEditGrid, EnterOpensWithTheOldTextAndCommits)
{
    Grid t;
    t.At(2, 2);
    t.Key(Qt::Key_Return);
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_EQ(t.g.Editor()->SelText(), QStringLiteral("a2"));
    UiInput::Type(t.Editor(), QStringLiteral("new"));
    UiInput::Key(t.Editor(), Qt::Key_Return);
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.GetTextMatrix(2, 2), QStringLiteral("new"));
    EXPECT_EQ(t.changes, QStringList{"2,2:new<-a2"});
}

TEST(ucEditGrid, EditorTakesLettersBeyondAscii)
{
    Grid t;
    t.At(1, 3);
    t.Text(QStringLiteral("\u00e9"));
    ASSERT_TRUE(t.g.EditorOpen());
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u0436\u4e2d"));
    QApplication::sendEvent(t.Editor(), &e);
    QKeyEvent tab(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(t.Editor(), &tab); // control characters stay out
    EXPECT_EQ(t.g.Editor()->Text(), QStringLiteral("\u00e9\u0436\u4e2d"));
    t.g.ApplyAllChanges();
    EXPECT_EQ(t.g.GetTextMatrix(1, 3), QStringLiteral("\u00e9\u0436\u4e2d"));
}

TEST(ucEditGrid, CommitProtocol)
{
    Grid t;
    QStringList order;
    bool veto = false;
    QObject::connect(
        &t.g, &ucEditGrid::ChangeWithCancel, &t.g,
        [&](int r, int c, QString& n, const QString& o, bool& cancel) {
            order << QStringLiteral("ask %1,%2 %3<-%4").arg(r).arg(c).arg(n, o);
            cancel = veto;
            n = n.toUpper();
        },
        Qt::DirectConnection);
    t.At(1, 2);
    t.Key(Qt::Key_Space);
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_FALSE(t.g.pSetCellValue()); // unchanged: no events, editor stays
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(t.g.EditorOpen());

    t.g.Editor()->setText(QStringLiteral("typed"));
    veto = true;
    EXPECT_FALSE(t.g.pSetCellValue());
    EXPECT_TRUE(t.g.EditorOpen());
    EXPECT_EQ(t.g.Editor()->Text(), QStringLiteral("typed"));
    EXPECT_EQ(t.g.GetTextMatrix(1, 2), QStringLiteral("a1"));

    veto = false;
    EXPECT_TRUE(t.g.pSetCellValue());
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.GetTextMatrix(1, 2), QStringLiteral("TYPED")); // as the host left it
    EXPECT_EQ(t.changes, QStringList{"1,2:TYPED<-a1"});

    // A refused commit on the way out drops the typed text.
    t.Key(Qt::Key_Return);
    t.g.Editor()->setText(QStringLiteral("gone"));
    veto = true;
    t.g.ApplyAllChanges();
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.GetTextMatrix(1, 2), QStringLiteral("TYPED"));
}

TEST(ucEditGrid, HostDecidesWhetherEditingStarts)
{
    Grid t;
    bool allow = false;
    QObject::connect(&t.g, &ucEditGrid::StartEdit, &t.g, [&](bool& a) { a = allow; }, Qt::DirectConnection);
    t.At(1, 2);
    t.Key(Qt::Key_A);
    EXPECT_FALSE(t.g.EditorOpen());
    QGuiApplication::clipboard()->clear();
    t.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a1"));
    allow = true;
    t.Key(Qt::Key_V, Qt::ControlModifier); // pastes nothing, opens nothing
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.GetTextMatrix(1, 2), QStringLiteral("a1"));

    t.g.Model()->SetColData(3, 1);
    t.At(1, 3);
    t.Key(Qt::Key_A); // read-only column
    EXPECT_FALSE(t.g.EditorOpen());
}

TEST(ucEditGrid, ArrowKeysInTheEditorCommitAndMove)
{
    Grid t;
    t.At(2, 2);
    t.Key(Qt::Key_Z);
    UiInput::Key(t.Editor(), Qt::Key_Up);
    EXPECT_EQ(t.g.GetTextMatrix(2, 2), QStringLiteral("z"));
    EXPECT_EQ(t.g.Row(), 1);
    t.Key(Qt::Key_Y);
    UiInput::Key(t.Editor(), Qt::Key_Up);
    EXPECT_EQ(t.g.GetTextMatrix(1, 2), QStringLiteral("y"));
    EXPECT_EQ(t.g.Row(), 1); // not above row 1
    t.At(3, 2);
    t.Key(Qt::Key_W);
    UiInput::Key(t.Editor(), Qt::Key_Down);
    EXPECT_EQ(t.g.GetTextMatrix(3, 2), QStringLiteral("w"));
    EXPECT_EQ(t.g.Row(), 3);
}

TEST(ucEditGrid, ListColumn)
{
    Grid t;
    t.g.ListCol0 = 3;
    for (const char* s : {"b0", "b2", "b9"})
        t.g.AddList(0, QLatin1String(s));
    t.At(2, 3);
    EXPECT_TRUE(t.g.ListButton()->isVisible());
    t.Key(Qt::Key_Q);
    EXPECT_FALSE(t.g.List(0)->isVisible());
    EXPECT_FALSE(t.g.EditorOpen());
    t.Key(Qt::Key_Return);
    ASSERT_TRUE(t.g.List(0)->isVisible());
    EXPECT_EQ(t.g.List(0)->currentRow(), 1); // the entry equal to the cell
    t.g.List(0)->setCurrentRow(2);
    UiInput::Key(t.g.List(0), Qt::Key_Return);
    EXPECT_FALSE(t.g.List(0)->isVisible());
    EXPECT_EQ(t.g.GetTextMatrix(2, 3), QStringLiteral("b9"));
    EXPECT_EQ(t.changes, QStringList{"2,3:b9<-b2"});

    t.At(1, 3);
    t.Key(Qt::Key_Space);
    EXPECT_EQ(t.g.List(0)->currentRow(), 0); // no equal entry
}

TEST(ucEditGrid, ListOpensWhereItFits)
{
    // 1200 twips of list: below the cell when it fits, else above, else below cut short.
    enum Where { Below, Above, Cut };
    for (Where where : {Below, Above, Cut}) {
        ucEditGrid g;
        g.resize(400, where == Cut ? 110 : 300);
        g.setRows(30);
        g.ListCol0 = 2;
        g.AddList(0, QStringLiteral("x"));
        UiInput::ShowAndWait(&g);
        QTableView* v = g.GetFlex();
        const int listH = Twips::ToPixelsY(1200);
        const int top0 = v->frameWidth() + v->horizontalHeader()->height();
        const int rowH = v->rowHeight(0);
        int row = 1;
        if (where == Above)
            while (top0 + row * rowH + listH <= v->height()) // first row whose list would not fit below
                ++row;
        if (where == Cut)
            row = 2;
        g.setRow(row);
        g.setCol(2);
        UiInput::Key(v, Qt::Key_Return);
        const QRect list = g.List(0)->geometry();
        const int cellTop = top0 + (row - 1) * rowH, cellBottom = cellTop + rowH;
        ASSERT_TRUE(g.List(0)->isVisible());
        if (where == Below) {
            EXPECT_EQ(list.top(), cellBottom);
        }
        if (where == Above) {
            EXPECT_EQ(list.bottom() + 1, cellTop);
        }
        if (where == Cut) {
            EXPECT_EQ(list.top(), cellBottom);
            EXPECT_EQ(list.bottom() + 1, v->height());
        }
    }
}

TEST(ucEditGrid, RowMenu)
{
    Grid t;
    t.g.AddBuilderMenu();
    QList<QPair<int, int>> more;
    QObject::connect(&t.g, &ucEditGrid::ClickMore, &t.g, [&](int r, int c) { more.append({r, c}); });
    t.At(2, 3);
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("Sum"));
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("Sum"));
    EXPECT_EQ(t.g.GetTextMatrix(2, 2), QStringLiteral("SUM( SUM( a2 )  ) "));
    EXPECT_TRUE(t.changes.isEmpty());
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("More"));
    ASSERT_EQ(more.count(), 1);
    EXPECT_EQ(more[0], qMakePair(2, -1));
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("add"));
    EXPECT_EQ(t.g.GetRows(), 5);
    EXPECT_EQ(t.g.GetTextMatrix(3, 2), QString());
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("delete"));
    EXPECT_EQ(t.g.GetRows(), 4);
    EXPECT_EQ(t.g.GetTextMatrix(3, 2), QStringLiteral("a3"));

    t.g.HandleMenuExternal = true;
    QStringList menu;
    QObject::connect(&t.g, &ucEditGrid::MenuClick, &t.g, [&](int, const QString& key) { menu << key; });
    t.g.MenuButton()->ChooseMenuItem(QStringLiteral("fun"), QStringLiteral("delete"));
    EXPECT_EQ(t.g.GetRows(), 4);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0], QStringLiteral("delete"));
}

TEST(ucEditGrid, MoreButton)
{
    Grid t;
    t.At(2, 3);
    ASSERT_TRUE(t.g.MoreButton()->isVisible());
    struct Call {
        QString text;
        bool editable;
    };
    QList<Call> calls;
    ucEditGrid::SetValueViewer([&](QWidget*, QString& text, bool editable) {
        calls.append({text, editable});
        text = QStringLiteral("from viewer");
        return editable;
    });
    t.g.MoreButton()->Button(QStringLiteral("general"))->click();
    t.g.Model()->SetColData(2, 1);
    t.At(2, 2);
    t.g.MoreButton()->Button(QStringLiteral("general"))->click();
    ucEditGrid::SetValueViewer(nullptr);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].editable);
    EXPECT_EQ(calls[0].text, QStringLiteral("b2"));
    EXPECT_FALSE(calls[1].editable);
    EXPECT_EQ(t.g.GetTextMatrix(2, 3), QStringLiteral("from viewer"));

    t.g.UseOtherBrowser = true;
    QList<QPair<int, int>> more;
    QObject::connect(&t.g, &ucEditGrid::ClickMore, &t.g, [&](int r, int c) { more.append({r, c}); });
    t.g.MoreButton()->Button(QStringLiteral("general"))->click();
    ASSERT_EQ(more.count(), 1);
    EXPECT_EQ(more[0], qMakePair(2, 2));
}

TEST(ucEditGrid, DoubleClickOpensTheEditorAndTogglesABoxOnce)
{
    // The whole sequence a double click delivers: press, release, double click, release.
    auto doubleClick = [](QWidget* w, const QPoint& p) {
        UiInput::Click(w, p);
        UiInput::Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        UiInput::Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    Grid t;
    QTableView* view = t.g.GetFlex();
    // The fixed row and column are the view's headers: grid cell (r, c) is view cell (r-1, c-1).
    const QPoint cell = view->visualRect(view->model()->index(1, 1)).center();
    doubleClick(view->viewport(), cell);
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_EQ(t.g.Editor()->SelText(), QStringLiteral("a2"));

    // A single click afterwards is a click again: it moves on and closes the editor.
    UiInput::Click(view->viewport(), view->visualRect(view->model()->index(2, 2)).center());
    EXPECT_FALSE(t.g.EditorOpen());

    const QPoint box = view->visualRect(view->model()->index(1, 0)).center();
    const int before = t.g.GetRowData(2);
    doubleClick(view->viewport(), box);
    EXPECT_NE(t.g.GetRowData(2), before);
    EXPECT_FALSE(t.g.EditorOpen());
    UiInput::Click(view->viewport(), box);
    EXPECT_EQ(t.g.GetRowData(2), before);
}

TEST(ucEditGrid, HeaderBoxSetsEveryRow)
{
    Grid t;
    t.g.SetCheckBox(2, 0);
    QHeaderView* header = t.g.GetFlex()->horizontalHeader();
    const int x = header->sectionViewportPosition(0) + 5;
    UiInput::Click(header->viewport(), QPoint(x, header->height() / 2));
    for (int r = 0; r <= 3; ++r)
        EXPECT_EQ(t.g.GetRowData(r), 0) << r;
    EXPECT_EQ(t.g.col(), 2);
    UiInput::Click(header->viewport(), QPoint(x, header->height() / 2));
    for (int r = 0; r <= 3; ++r)
        EXPECT_EQ(t.g.GetRowData(r), 1) << r;
}

TEST(ucEditGrid, DraggingARowPutsItAboveTheTarget)
{
    Grid t;
    t.g.AllowRowMove = true;
    t.g.setRows(6);
    for (int r = 1; r <= 5; ++r)
        t.g.SetTextMatrix(r, 2, QStringLiteral("a%1").arg(r));
    QTableView* v = t.g.GetFlex();
    auto center = [v](int r, int c) { return v->visualRect(v->model()->index(r - 1, c - 1)).center(); };
    UiInput::Mouse(v->viewport(), QEvent::MouseButtonPress, center(2, 2), Qt::LeftButton, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, center(5, 2), v->viewport()->mapToGlobal(center(5, 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move);
    EXPECT_TRUE(t.g.DragGhost()->isVisible());
    UiInput::Mouse(v->viewport(), QEvent::MouseButtonRelease, center(5, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(t.g.DragGhost()->isVisible());
    QStringList order;
    for (int r = 1; r <= 5; ++r)
        order << t.g.GetTextMatrix(r, 2);
    EXPECT_EQ(order, (QStringList{"a1", "a3", "a4", "a2", "a5"}));
}

// The import wizard's grid: an unchanged commit still closes the editor, the clipboard keys
// reach the cell and may open it, and a cell entry the host cancels gets no buttons.
TEST(ucEditGrid, ImportWizardSwitches)
{
    Grid t;
    t.g.CommitHidesEditor = true;
    t.g.ClipboardKeysEdit = true;
    t.g.EnterCellMayCancel = true;
    t.At(1, 2);
    t.Key(Qt::Key_Return);
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_FALSE(t.g.pSetCellValue());
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_TRUE(t.changes.isEmpty());

    QGuiApplication::clipboard()->clear();
    t.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a1"));
    ASSERT_TRUE(t.g.EditorOpen()); // opened with the cell's text selected
    EXPECT_EQ(t.g.Editor()->Text(), QStringLiteral("a1"));
    EXPECT_EQ(t.g.Editor()->SelLength(), 2);
    UiInput::Key(t.Editor(), Qt::Key_Escape);

    bool cancel = true;
    QObject::connect(&t.g, &ucEditGrid::EnterCellWithCancel, &t.g, [&](bool& c) { c = cancel; }, Qt::DirectConnection);
    t.At(2, 3);
    EXPECT_FALSE(t.g.MoreButton()->isVisible());
    cancel = false;
    t.At(3, 3);
    EXPECT_TRUE(t.g.MoreButton()->isVisible());
}

TEST(ucEditGrid, SpaceTurnsTheBoxOfTheCurrentRow)
{
    Grid t;
    t.g.SetCheckBox(2, 1);
    t.g.SetCheckBox(3, 1);
    t.At(2, 1);
    t.Key(Qt::Key_Space);
    EXPECT_EQ(t.g.GetRowData(2), 0);
    EXPECT_FALSE(t.g.EditorOpen());
    EXPECT_EQ(t.g.col(), 1); // stays, so a second Space turns it back
    t.Key(Qt::Key_Space);
    EXPECT_EQ(t.g.GetRowData(2), 1);
    EXPECT_EQ(t.g.GetRowData(1), 1); // no other row moves
    EXPECT_EQ(t.g.GetRowData(3), 1);
    t.At(2, 2);
    t.Key(Qt::Key_Space); // elsewhere Space still opens the editor on the whole text
    ASSERT_TRUE(t.g.EditorOpen());
    EXPECT_EQ(t.g.Editor()->SelLength(), 2);
}

TEST(ucEditGrid, TakesTheGridFontOfTheProgram)
{
    // The program's grid font as read at start-up, for this grid as for every other one.
    gGridFontName = QStringLiteral("DejaVu Serif");
    gGridFontSize = 13;
    ucEditGrid g;
    gGridFontName.clear();
    gGridFontSize = 0;
    EXPECT_EQ(g.GetFlex()->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(g.GetFlex()->font().pointSize(), 13);
    EXPECT_EQ(g.Editor()->FontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(g.Editor()->FontSize(), 13);
}

TEST(ucEditGrid, PastedLinesEndInCrLfAsEverywhereInTheProgram)
{
    Grid t;
    t.At(1, 2);
    t.Key(Qt::Key_Return);
    ASSERT_TRUE(t.g.EditorOpen());
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
    UiInput::Key(t.Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t.g.Editor()->Text(), QStringLiteral("x\r\ny"));
}
