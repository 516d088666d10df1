#include "controls/editor/dropdown/ucMDropdown.h"
#include "controls/sqltext/StatementSplitter.h"
#include "platform/IconRegistry.h"
#include "platform/RegistryStore.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
class DropdownTest : public ::testing::Test {
protected:
    RecordingDialogs dialogs;
    QWidget host;
    ucMDropdown* dd = nullptr;
    void SetUp() override
    {
        IconRegistry& icons = IconRegistry::Instance();
        icons.Clear(QStringLiteral("ilCmd"));
        for (const char* k : {"SELECT", "UPDATE", "INSERT", "ALTER", "DELETE", "NONE"}) {
            QPixmap p(16, 16);
            p.fill(Qt::gray);
            icons.Add(QStringLiteral("ilCmd"), QString::fromLatin1(k), QIcon(p));
        }
        host.resize(800, 600);
        dd = new ucMDropdown(&host);
        dd->setGeometry(10, 10, 600, 24);
        host.show();
        QApplication::processEvents();
    }
    void Fill(const QString& text, int caret)
    {
        QObject::connect(dd, &ucMDropdown::BeforeShowList, dd, [=] {
            dd->InitColumnWidth();
            LoadStatementList(text, *dd, caret);
        });
    }
};
} // namespace

TEST_F(DropdownTest, ListsTheStatementsOfAScriptWhenOpened)
{
    const QString script = QStringLiteral("-- all staff\r\nselect * from emp\r\n\r\nupdate emp set sal = 1\r\n\r\nbegin null; end;");
    Fill(script, int(script.indexOf(QStringLiteral("update"))) + 3);
    dd->ShowList();
    ASSERT_EQ(dd->ListCount(), 3);
    EXPECT_EQ(dd->list(1), QStringLiteral("select * from emp"));
    EXPECT_EQ(dd->vbGrid1->item(0, 1)->text().trimmed(), QStringLiteral("-- all staff"));
    EXPECT_EQ(dd->list(2), QStringLiteral("update emp set sal = 1"));
    EXPECT_EQ(dd->ItemTag(1), QStringLiteral("1"));
    EXPECT_EQ(dd->ItemTag(2).toInt(), script.indexOf(QStringLiteral("update")) + 1);
    EXPECT_EQ(dd->SelectedItem(), 2); // the statement holding the caret
    EXPECT_EQ(dd->vbGrid1->item(1, 0)->data(Qt::UserRole).toInt(), 1); // "UPDATE" is the second image
    EXPECT_EQ(dd->vbGrid1->item(2, 0)->data(Qt::UserRole).toInt(), 5); // "NONE"
    EXPECT_TRUE(dd->ListVisible());
}

TEST_F(DropdownTest, ListHeightFollowsRowsUpToTheMaximum)
{
    const int text = Twips::FromPixelsY(QFontMetrics(dd->font()).height());
    dd->SetListBoxHeight(100000);
    dd->ShowList(); // empty: five box heights
    EXPECT_NEAR(Twips::FromPixelsY(dd->vbGrid1->height()), Twips::FromPixelsY(dd->Text1->height()) * 5, 20);
    dd->HideList();
    for (int i = 0; i < 3; ++i)
        dd->AddItem(QStringLiteral("s%1").arg(i), QString());
    dd->ShowList();
    EXPECT_NEAR(Twips::FromPixelsY(dd->vbGrid1->height()), text * 8, 20);
    dd->HideList();
    dd->SetListBoxHeight(300);
    dd->ShowList();
    EXPECT_NEAR(Twips::FromPixelsY(dd->vbGrid1->height()), 300, 20);
    dd->SetListBoxHeight(1); // never below the statement box
    EXPECT_EQ(dd->MaxListHeight(), Twips::FromPixelsY(dd->Text1->height()));
    const int before = dd->MaxListHeight();
    dd->SetListHeight(0);
    dd->SetListHeight(-5);
    EXPECT_EQ(dd->MaxListHeight(), before);
}

TEST_F(DropdownTest, HotTrackingTakesEntriesAndKeepsTheListOpen)
{
    for (int i = 1; i <= 4; ++i)
        dd->AddItem(QStringLiteral("select %1 from dual").arg(i), QStringLiteral("c%1").arg(i));
    dd->ShowList();
    int before = 0, clicks = 0;
    QObject::connect(dd, &ucMDropdown::BeforeSelect, [&](bool&, int) { ++before; });
    QObject::connect(dd, &ucMDropdown::Click, [&] { ++clicks; });
    QWidget* vp = dd->vbGrid1->viewport();
    auto moveTo = [&](int row) {
        const QPointF p(20, dd->vbGrid1->rowViewportPosition(row - 1) + 3);
        QMouseEvent m(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &m);
    };
    moveTo(2);
    moveTo(2);
    moveTo(3);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(dd->ListVisible());
    EXPECT_EQ(dd->Text(), QStringLiteral("select 3 from dual"));
    EXPECT_EQ(dd->Text_2(), QStringLiteral("c3"));
    const QPointF p(20, dd->vbGrid1->rowViewportPosition(2) + 3);
    QMouseEvent up(QEvent::MouseButtonRelease, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &up);
    EXPECT_FALSE(dd->ListVisible());
    EXPECT_EQ(clicks, 3);
}

TEST_F(DropdownTest, ACancelledSelectionKeepsBoxesAndList)
{
    dd->AddItem(QStringLiteral("a"), QString());
    dd->AddItem(QStringLiteral("b"), QString());
    dd->SetListIndex(1);
    dd->ShowList();
    QObject::connect(dd, &ucMDropdown::BeforeSelect, [](bool& cancel, int) { cancel = true; });
    dd->SetSelectedItem(2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dd->vbGrid1, &enter);
    EXPECT_EQ(dd->Text(), QStringLiteral("a"));
    EXPECT_TRUE(dd->ListVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dd->vbGrid1, &esc);
    EXPECT_FALSE(dd->ListVisible());
}

TEST_F(DropdownTest, KeysInTheBoxesRaiseMoves)
{
    dd->AddItem(QStringLiteral("abc"), QString());
    dd->SetListIndex(1);
    QStringList got;
    QObject::connect(dd, &ucMDropdown::Click, [&] { got << QStringLiteral("Click"); });
    QObject::connect(dd, &ucMDropdown::MoveUp, [&] { got << QStringLiteral("Up"); });
    QObject::connect(dd, &ucMDropdown::MoveDown, [&] { got << QStringLiteral("Down"); });
    QObject::connect(dd, &ucMDropdown::MoveLeft, [&] { got << QStringLiteral("Left"); });
    QObject::connect(dd, &ucMDropdown::MoveRight, [&] { got << QStringLiteral("Right"); });
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(dd->Text1, &e);
    };
    dd->Text1->setCursorPosition(1);
    key(Qt::Key_Left);  // caret not at 0: nothing
    key(Qt::Key_Right); // caret not at the end: nothing
    dd->Text1->setCursorPosition(0);
    key(Qt::Key_Left);
    dd->Text1->setCursorPosition(3);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_EQ(got, QStringList({"Left", "Right", "Up", "Down", "Right", "Click"}));
    EXPECT_EQ(dd->SelectedItem(), 1);
}

TEST_F(DropdownTest, TextLetFindsAnEntryOrSaysItIsMissing)
{
    dd->AddItem(QStringLiteral("select 1"), QStringLiteral("one"));
    dd->AddItem(QStringLiteral("select 2"), QStringLiteral("two"));
    dd->SetText(QStringLiteral("select 2"));
    EXPECT_EQ(dd->SelectedItem(), 2);
    EXPECT_EQ(dd->Text_2(), QStringLiteral("two"));
    dd->SetText(QStringLiteral("nothing"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("nothing not found"));
    dd->SetText(QString());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dd->Text().isEmpty());
    dd->SetEditable(true);
    dd->SetText(QStringLiteral("free text"));
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dd->Text(), QStringLiteral("free text"));
}

TEST_F(DropdownTest, InitColumnWidthSizesOnlyOnce)
{
    dd->InitColumnWidth();
    const int first = dd->vbGrid1->columnWidth(0);
    EXPECT_NEAR(first, dd->width() * 2 / 3, 1);
    dd->resize(300, dd->height());
    dd->InitColumnWidth();
    EXPECT_EQ(dd->vbGrid1->columnWidth(0), first);
    dd->AddItem(QStringLiteral("x"), QString());
    dd->SetItemIcon(1, QStringLiteral("NO_SUCH_KEY"));
    EXPECT_FALSE(dd->vbGrid1->item(0, 0)->data(Qt::UserRole).isValid());
}

TEST_F(DropdownTest, HighlightRowUsesTheRowHighlightColour)
{
    RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\general"), QStringLiteral("RowHighlightColor"), QString::number(10 + 20 * 256 + 30 * 65536));
    dd->AddItem(QStringLiteral("x"), QStringLiteral("y"));
    dd->HighlightRow(1);
    EXPECT_EQ(dd->vbGrid1->item(0, 0)->background().color(), QColor(10, 20, 30));
    EXPECT_EQ(dd->vbGrid1->item(0, 1)->background().color(), QColor(10, 20, 30));
}
