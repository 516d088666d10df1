// The object window's tabs, right-hand column and their geometry rules.
#include "objects/ObjectListFiles.h"
#include "objects/ObjectWindowState.h"

#include <gtest/gtest.h>

namespace {
ObjectWindowState Window()
{
    ObjectWindowState s;
    s.SetSize(12000, 12000, 8000);
    s.Layout();
    return s;
}
} // namespace

TEST(ObjectWindowState, KindsMoveBetweenStripAndColumn)
{
    ObjectWindowState s = Window();
    EXPECT_EQ(s.SplitterLeft(), 12000); // column closed
    EXPECT_EQ(s.TabWidth(), 12000 - 50);
    EXPECT_EQ(s.TabHeight(), 8000 - 70);

    s.SelectPosition(8); // SEQUENCE
    ASSERT_TRUE(s.OpenSelectedOnRight());
    EXPECT_TRUE(s.IsOpenOnRight(8));
    EXPECT_EQ(s.Tabs().size(), 11);
    EXPECT_FALSE(s.Tabs().contains(8));
    EXPECT_EQ(s.SelectedKind(), 9); // the tab that took its place
    EXPECT_EQ(s.SplitterLeft(), 6000);
    EXPECT_EQ(s.BarTop(8), 50);
    const auto one = s.KindPanels();
    EXPECT_TRUE(one[8].visible);
    EXPECT_EQ(one[8].top, 50 + 315 + 20);
    EXPECT_EQ(one[8].height, 50 + (8000 - 70) - 40 - (50 + 315 + 20));

    // Closing appends the tab at the end; the selection stays; the column closes again.
    s.CloseKindWindow(8);
    EXPECT_EQ(s.Tabs().last(), 8);
    EXPECT_EQ(s.SelectedKind(), 9);
    EXPECT_EQ(s.SplitterLeft(), 12000);

    // With one tab left the arrow changes nothing.
    ObjectWindowState all = Window();
    while (all.Tabs().size() > 1) {
        all.SelectPosition(0);
        ASSERT_TRUE(all.OpenSelectedOnRight());
    }
    EXPECT_FALSE(all.OpenSelectedOnRight());
    EXPECT_EQ(all.Tabs(), QVector<int>({11}));
    all.CloseAllKindWindows();
    EXPECT_EQ(all.Tabs(), QVector<int>({11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(all.AnyOpenOnRight());
}

TEST(ObjectWindowState, MaximizeMinimizeAndDragKeepTheStack)
{
    ObjectWindowState s = Window();
    for (int kind : {2, 5, 9}) {
        s.SelectPosition(s.Tabs().indexOf(kind));
        ASSERT_TRUE(s.OpenSelectedOnRight());
    }
    const int bottom = 50 + s.TabHeight() - 315;
    // The last opened (9) is expanded: 2 and 5 stacked at the top.
    EXPECT_EQ(s.BarTop(2), 50);
    EXPECT_EQ(s.BarTop(5), 50 + 335);
    EXPECT_EQ(s.BarTop(9), 50 + 2 * 335);
    auto p = s.KindPanels();
    EXPECT_FALSE(p[2].visible);
    EXPECT_FALSE(p[5].visible);
    EXPECT_TRUE(p[9].visible);

    // Minimizing the first visible window keeps it at the top and stacks the rest at the bottom.
    s.Minimize(2);
    EXPECT_EQ(s.BarTop(2), 50);
    EXPECT_EQ(s.BarTop(9), bottom - 50);
    EXPECT_EQ(s.BarTop(5), bottom - 50 - 335);
    p = s.KindPanels();
    EXPECT_TRUE(p[2].visible);
    EXPECT_FALSE(p[5].visible);
    EXPECT_FALSE(p[9].visible); // stacked at the bottom: title bars only

    // A dragged bar stays between its neighbours.
    EXPECT_EQ(s.ClampBarDrag(5, 0), s.BarTop(2) + 335);
    EXPECT_EQ(s.ClampBarDrag(5, 100000), s.BarTop(9) - 335);
    EXPECT_EQ(s.ClampBarDrag(9, 100000), bottom);
    EXPECT_EQ(s.ClampBarDrag(5, 2000), 2000);

    // The splitter stops at 10 % and 90 %; a release at or left of 0 goes to 10 %.
    EXPECT_EQ(s.ClampSplitterMove(100), 1200);
    EXPECT_EQ(s.ClampSplitterMove(11500), 10800);
    EXPECT_EQ(s.ClampSplitterMove(5000), 5000);
    EXPECT_EQ(s.ClampSplitterRelease(0), 1200);
    EXPECT_EQ(s.ClampSplitterRelease(11000), 10800);
}

TEST(ObjectListFiles, NamesPerKindAndSchemaWithUnsafeCharactersEncoded)
{
    EXPECT_EQ(ObjectListFiles::Path("/p", 3, "SCOTT", ".rct"), "/p/RecentObjects/ObjWin_3_SCOTT.rct");
    EXPECT_EQ(ObjectListFiles::Path("/p", 12, "scott", ".fav"), "/p/RecentObjects/ObjWin_12_scott.fav");
    EXPECT_EQ(ObjectListFiles::Path("/p", 0, "A/B", ".srh"), "/p/RecentObjects/ObjWin_0_A%2FB.srh");
    EXPECT_EQ(ObjectListFiles::Path("/p", 0, "..\\X:%1", ".srh"), "/p/RecentObjects/ObjWin_0_..%5CX%3A%251.srh");
    EXPECT_EQ(ObjectListFiles::Path("/p", 0, "My Schema$#", ".rct"), "/p/RecentObjects/ObjWin_0_My Schema$#.rct");
}
