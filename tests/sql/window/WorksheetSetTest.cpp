#include "sql/WorksheetSet.h"

#include <gtest/gtest.h>

namespace {
WorksheetSet Make(int n)
{
    WorksheetSet s;
    for (int i = 0; i < n; ++i)
        s.Append(s.NextIndex());
    return s;
}
} // namespace

TEST(WorksheetSet, IndexesAreNeverRenumberedAndOnlyTheTopOneComesBack)
{
    struct Case {
        QVector<int> close;
        int next;
        const char* caption;
    };
    const Case cases[] = {
        {{}, 4, "Untitled-4"},
        {{3}, 3, "Untitled-3"},   // freed at the top: used again
        {{2}, 4, "Untitled-4"},   // freed below the top: not
        {{1, 2}, 4, "Untitled-4"},
        {{2, 3}, 2, "Untitled-2"},
        {{1, 2, 3}, 1, "Untitled-1"},
    };
    for (const Case& c : cases) {
        WorksheetSet s = Make(3);
        for (int i : c.close)
            s.Remove(i);
        EXPECT_EQ(s.NextIndex(), c.next);
        const int pos = s.Append(s.NextIndex());
        EXPECT_EQ(s.TabAt(pos)->caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(s.Selected(), pos);
    }
}

TEST(WorksheetSet, AtMostOneHundredTabs)
{
    WorksheetSet s = Make(99);
    EXPECT_TRUE(s.RefusalText().isEmpty());
    s.Append(s.NextIndex());
    EXPECT_EQ(s.Count(), 100);
    EXPECT_EQ(s.RefusalText(), QStringLiteral("You can create at most 100 Workspaces per SQLWindow !"));
    s.Remove(50);
    EXPECT_TRUE(s.RefusalText().isEmpty());
    EXPECT_EQ(s.NextIndex(), 101);
}

TEST(WorksheetSet, RemovingKeepsTheSelectedWorksheetWhenItSurvives)
{
    WorksheetSet s = Make(4);
    s.Select(3);
    s.Remove(1);
    EXPECT_EQ(s.SelectedIndex(), 3);
    s.Remove(3); // the selected one: the tab now at its place
    EXPECT_EQ(s.SelectedIndex(), 4);
    s.Remove(4);
    EXPECT_EQ(s.SelectedIndex(), 2);
    s.Remove(2);
    EXPECT_EQ(s.Selected(), 0);
    EXPECT_EQ(s.SelectedIndex(), 0);
}

TEST(WorksheetSet, CtrlLeftAndRightMoveWithoutWrapping)
{
    struct Case {
        int selected, key, shift, target;
    };
    const Case cases[] = {
        {2, 37, 2, 1}, {1, 37, 2, 0}, {2, 39, 2, 3}, {3, 39, 2, 0},
        {2, 37, 3, 0}, // Ctrl+Shift: nothing
        {2, 37, 0, 0}, {2, 40, 2, 0},
    };
    WorksheetSet s = Make(3);
    for (const Case& c : cases) {
        s.Select(c.selected);
        EXPECT_EQ(s.KeySwitchTarget(c.key, c.shift), c.target) << c.selected << " " << c.key << " " << c.shift;
    }
}

TEST(WorksheetSet, TabImageFollowsTheEditorMode)
{
    EXPECT_EQ(WorksheetSet::ImageForMode(0, false), QStringLiteral("NEW"));
    EXPECT_EQ(WorksheetSet::ImageForMode(0, true), QStringLiteral("EDIT"));
    EXPECT_EQ(WorksheetSet::ImageForMode(1, true), QStringLiteral("LIB"));
    EXPECT_EQ(WorksheetSet::ImageForMode(2, true), QStringLiteral("SQL"));
    EXPECT_EQ(WorksheetSet::ImageForMode(3, false), QStringLiteral("MASTER"));
    EXPECT_TRUE(WorksheetSet::ImageForMode(7, false).isEmpty());
}
