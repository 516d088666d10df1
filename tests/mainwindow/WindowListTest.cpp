#include "mainwindow/WindowList.h"

#include <gtest/gtest.h>

TEST(WindowList, WindowTextAndShortText)
{
    struct Case {
        const char* number;
        const char* caption;
        const char* text;
    } cases[] = {
        {"1", "SCOTT@DEMO", "01:SCOTT@DEMO"},
        {"12", "A", "12:A"},
        {"100", "A", "00:A"},
        {"123", "", "23:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowList::WindowText(c.number, c.caption), c.text);
    const QString of25 = WindowList::WindowText("1", QString(22, 'x'));
    ASSERT_EQ(of25.size(), 25);
    EXPECT_EQ(WindowList::ShortText(of25), of25);
    const QString of26 = of25 + "y";
    EXPECT_EQ(WindowList::ShortText(of26), of25 + "..");
}

TEST(WindowList, NumbersAreNeverGivenTwice)
{
    WindowList list;
    for (int i = 0; i < 3; ++i) {
        const int n = list.NextNumber();
        list.Append(QString::number(n), "U@S", WindowList::IconKey("SqlWin"));
    }
    ASSERT_TRUE(list.Remove("2"));
    EXPECT_EQ(list.NextNumber(), 4);
    ASSERT_EQ(list.Entries().size(), 2);
    EXPECT_EQ(list.Entries()[0].key, "1");
    EXPECT_EQ(list.Entries()[1].key, "3");
    EXPECT_EQ(list.Entries()[1].iconKey, "SQLWIN");
    // A key no entry has, and "07" for window 7, change nothing.
    EXPECT_FALSE(list.Remove("2"));
    EXPECT_FALSE(list.UpdateCaption("03", "X"));
    EXPECT_FALSE(list.UpdateCaption("  ", "X"));
    EXPECT_EQ(list.Entries().size(), 2);
    ASSERT_TRUE(list.UpdateCaption("3", "SYSTEM@ORCL"));
    EXPECT_EQ(list.Entries()[1].text, "03:SYSTEM@ORCL");
}

TEST(WindowList, IconKeysByKind)
{
    EXPECT_EQ(WindowList::IconKey("ProWin"), "PROCEDURE");
    EXPECT_EQ(WindowList::IconKey("TopSQL"), "SQL");
    EXPECT_EQ(WindowList::IconKey("SrhObj"), "OSEARCH");
    EXPECT_EQ(WindowList::IconKey("Other"), "");
}

TEST(WindowList, ScrollingHidesAndShowsOneButtonAtATime)
{
    WindowList list;
    list.Append("1", "a", "");
    list.ScrollRight(); // the last button is never hidden
    EXPECT_TRUE(list.Entries()[0].visible);
    list.Append("2", "b", "");
    list.Append("3", "c", "");
    list.ScrollLeft(); // nothing hidden: nothing to show
    list.ScrollRight();
    list.ScrollRight();
    list.ScrollRight();
    EXPECT_FALSE(list.Entries()[0].visible);
    EXPECT_FALSE(list.Entries()[1].visible);
    EXPECT_TRUE(list.Entries()[2].visible);
    list.ScrollLeft();
    EXPECT_FALSE(list.Entries()[0].visible);
    EXPECT_TRUE(list.Entries()[1].visible);
}

TEST(WindowList, SelectChecksTheActiveAndScrollsItIntoView)
{
    WindowList list;
    for (int i = 1; i <= 4; ++i)
        list.Append(QString::number(i), "w", "");
    // Each visible button is 100 wide; 250 leaves room for two.
    auto right = [&](int p) {
        int x = 0;
        for (int i = 0; i <= p; ++i)
            x += (list.Entries()[i].visible || i == p) ? 100 : 0;
        return x;
    };
    list.Select("4", 250, right);
    EXPECT_TRUE(list.Entries()[3].checked);
    EXPECT_FALSE(list.Entries()[0].visible);
    EXPECT_FALSE(list.Entries()[1].visible);
    EXPECT_TRUE(list.Entries()[2].visible);
    // Choosing a window scrolled out of sight shows it and those hidden right after it.
    list.Select("1", 250, right);
    EXPECT_TRUE(list.Entries()[0].checked);
    EXPECT_FALSE(list.Entries()[3].checked);
    EXPECT_TRUE(list.Entries()[0].visible);
    EXPECT_TRUE(list.Entries()[1].visible);
    // No active window: nothing checked, nothing moves.
    list.Select("", 250, right);
    for (const auto& e : list.Entries())
        EXPECT_FALSE(e.checked);
}
