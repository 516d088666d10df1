#include "controls/shared/ControlError.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucDropdown.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "UiInput.h"

#include <gtest/gtest.h>

namespace {
void Add(ucDropdown& d, const QStringList& items)
{
    for (const QString& s : items)
        d.AddItem(s);
}
} // namespace

TEST(ucDropdown, SettingTextFollowsTheList)
{
    struct Case {
        bool editable;
        QString start, set;
        QString text;
        int listIndex;
        bool message;
    } cases[] = {
        {false, "", "two", "two", 1, false},
        {false, "one", "abc", "one", -1, true}, // case matters: "ABC" is no match
        {false, "one", "", "", -1, false},
        {true, "one", "abc", "abc", -1, false},
    };
    for (const Case& c : cases) {
        RecordingDialogs dialogs;
        ucDropdown d;
        Add(d, {"one", "two", "ABC"});
        d.setEditable(c.editable);
        d.TextBox()->setText(c.start);
        int clicks = 0;
        QObject::connect(&d, &ucDropdown::Click, &d, [&] { ++clicks; });
        d.setText(c.set);
        EXPECT_EQ(d.Text(), c.text) << c.set.toStdString();
        EXPECT_EQ(d.ListIndex(), c.listIndex) << c.set.toStdString();
        EXPECT_EQ(clicks, 0);
        ASSERT_EQ(dialogs.shown.size(), c.message ? 1 : 0) << c.set.toStdString();
        if (c.message) {
            EXPECT_EQ(dialogs.Last().text, QStringLiteral("abc not found"));
        }
    }
}

TEST(ucDropdown, RemembersTheChoiceAcrossClear)
{
    ucDropdown d;
    Add(d, {"a", "b", "c"});
    d.setText(QStringLiteral("c"));
    EXPECT_EQ(d.RememberedIndex(), QStringLiteral("2"));
    d.Clear();
    EXPECT_EQ(d.Text(), QString());
    Add(d, {"x", "y", "z"});
    d.ShowList();
    EXPECT_EQ(d.ListIndex(), 2);
}

TEST(ucDropdown, ListHeightFollowsTheEntries)
{
    ucDropdown d;
    d.InitObjects();
    const int line = QFontMetrics(d.font()).height();
    const int textH = d.TextBox()->height();
    d.ShowList();
    EXPECT_NEAR(d.ListBox()->height(), textH, 1); // empty: one text-box height
    d.HideList();
    Add(d, {"a", "b", "c"});
    d.ShowList();
    EXPECT_NEAR(d.ListBox()->height(), 4 * line, 2);
    EXPECT_EQ(d.height(), d.ListBox()->y() + d.ListBox()->height());
    d.HideList();
    d.SetListHeight(Twips::FromPixelsY(2 * line));
    d.ShowList();
    EXPECT_NEAR(d.ListBox()->height(), 2 * line, 2); // the maximum wins
    d.SetListHeight(0); // ignored
    EXPECT_EQ(d.ListBoxHeight(), Twips::FromPixelsY(2 * line));
    d.setListBoxHeight(1);
    EXPECT_EQ(d.ListBoxHeight(), Twips::FromPixelsY(textH));
}

TEST(ucDropdown, RefusedChoiceChangesNothing)
{
    ucDropdown d;
    Add(d, {"a", "b"});
    d.setText(QStringLiteral("a"));
    QObject::connect(&d, &ucDropdown::BeforeSelect, &d, [](bool& cancel, int) { cancel = true; },
                     Qt::DirectConnection);
    int clicks = 0;
    QObject::connect(&d, &ucDropdown::Click, &d, [&] { ++clicks; });
    d.ShowList();
    d.ListBox()->setCurrentRow(1);
    d.TakeEntry();
    EXPECT_EQ(d.Text(), QStringLiteral("a"));
    EXPECT_EQ(d.RememberedIndex(), QStringLiteral("0"));
    EXPECT_TRUE(d.ListOpen());
    EXPECT_EQ(clicks, 0);
}

TEST(ucDropdown, TakingAnEntry)
{
    ucDropdown d;
    Add(d, {"a", "b"});
    int clicks = 0;
    QObject::connect(&d, &ucDropdown::Click, &d, [&] { ++clicks; });
    d.ShowList();
    d.ListBox()->setCurrentRow(1);
    UiInput::Key(d.ListBox(), Qt::Key_Return);
    EXPECT_EQ(d.Text(), QStringLiteral("b"));
    EXPECT_FALSE(d.ListOpen());
    EXPECT_EQ(clicks, 1);
}

TEST(ucDropdown, EnterRaisesClickThenKeyDownEvenWhenLocked)
{
    ucDropdown d;
    d.setLocked(true);
    EXPECT_TRUE(d.Locked());
    QStringList order;
    QObject::connect(&d, &ucDropdown::Click, &d, [&] { order << "Click"; });
    QObject::connect(&d, &ucDropdown::KeyDown, &d, [&](int& code, int&) { order << QString::number(code); },
                     Qt::DirectConnection);
    QObject::connect(&d, &ucDropdown::MoveDown, &d, [&] { order << "MoveDown"; });
    UiInput::Key(d.TextBox(), Qt::Key_Return);
    UiInput::Key(d.TextBox(), Qt::Key_Down);
    EXPECT_EQ(order, (QStringList{"Click", "13", "MoveDown"}));
}

TEST(ucDropdown, SortsByCharacterCode)
{
    ucDropdown d;
    Add(d, {"b", "B", "a"});
    d.Sort();
    EXPECT_EQ(d.list(0), QStringLiteral("B"));
    EXPECT_EQ(d.list(1), QStringLiteral("a"));
    EXPECT_EQ(d.list(2), QStringLiteral("b"));
    EXPECT_THROW(d.list(3), ControlError);
    EXPECT_THROW(d.setListIndex(70000), ControlError);
    EXPECT_THROW(d.RemoveItem(-2), ControlError);
}

TEST(ucDropdown, ResizeLeavesTheTextBoxNarrowerByItsLeftMargin)
{
    ucDropdown d;
    UiInput::ShowAndWait(&d);
    d.resize(300, d.height());
    d.InitObjects();
    const int afterInit = d.TextBox()->width();
    d.resize(301, d.height());
    d.resize(300, d.height());
    EXPECT_EQ(d.TextBox()->width(), afterInit - d.TextBox()->x());
    EXPECT_EQ(d.DropButton()->x() + d.DropButton()->width(), 300 - Twips::ToPixelsX(20));
}

TEST(ucDropdown, AltDownOrF4OpensTheListFromTheKeyboard)
{
    ucDropdown d;
    Add(d, {"a", "b"});
    UiInput::ShowAndWait(&d);
    int moves = 0;
    QObject::connect(&d, &ucDropdown::MoveDown, &d, [&] { ++moves; });
    UiInput::Key(d.TextBox(), Qt::Key_Down);
    EXPECT_FALSE(d.ListOpen()); // Down alone is the host's move
    EXPECT_EQ(moves, 1);
    UiInput::Key(d.TextBox(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(d.ListOpen());
    UiInput::Key(d.ListBox(), Qt::Key_Escape);
    EXPECT_FALSE(d.ListOpen());
    UiInput::Key(d.TextBox(), Qt::Key_F4);
    EXPECT_TRUE(d.ListOpen());
    d.HideList();
    d.setLocked(true); // the drop button is off, and so are its keys
    UiInput::Key(d.TextBox(), Qt::Key_F4);
    UiInput::Key(d.TextBox(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(d.ListOpen());
    EXPECT_EQ(moves, 1);
}

TEST(ucDropdown, ALongEntryLeavesEveryEntryInSight)
{
    ucDropdown d;
    d.resize(Twips::ToPixelsX(3000), d.height());
    Add(d, {"DEMO", "HR", "SCOTT", "SYSTEM", "A_VERY_LONG_SCHEMA_NAME_THAT_DOES_NOT_FIT_IN_THE_BOX_AT_ALL"});
    d.setListBoxHeight(5000);
    UiInput::ShowAndWait(&d);
    d.ShowList();
    QApplication::processEvents();
    QListWidget* list = d.ListBox();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect last = list->visualItemRect(list->item(4));
    EXPECT_LE(last.bottom(), list->viewport()->height()) << "the last entry is cut";
}
