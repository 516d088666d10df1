#include "common/DropdownRecentList.h"
#include "controls/shared/ucDropdown.h"

#include <gtest/gtest.h>

// The search-text routines reach the drop-down control through this adapter.
TEST(DropdownRecentList, DrivesTheDropdownControl)
{
    ucDropdown dropdown;
    DropdownRecentList<ucDropdown> list(&dropdown);
    list.AddItem(QStringLiteral("b"), -1);
    list.AddItem(QStringLiteral("c"), -1);
    list.AddItem(QStringLiteral("a"), 0);
    list.RemoveItem(2);
    list.SetText(QStringLiteral("a"));
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(dropdown.list(0), "a");
    EXPECT_EQ(list.List(1), "b");
    EXPECT_EQ(dropdown.Text(), "a");
    EXPECT_EQ(list.Text(), "a");
    list.Clear();
    EXPECT_EQ(dropdown.ListCount(), 0);
    EXPECT_EQ(dropdown.Text(), "");
}
