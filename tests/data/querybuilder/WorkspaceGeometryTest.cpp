// The workspace's rules in twips: zones, move limits, link anchors and ends, the canvas
// offset of a scroll value and automatic scrolling near the edges.
#include "data/querybuilder/WorkspaceGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace WorkspaceGeometry;

TEST(WorkspaceGeometry, ZoneText)
{
    EXPECT_EQ(ZoneText(0, 0), "Zone:(0,0)");
    EXPECT_EQ(ZoneText(29999, 29999), "Zone:(9,9)");
    EXPECT_EQ(ZoneText(3000, 2999), "Zone:(1,0)");
    EXPECT_EQ(ZoneText(4500, 30000, 45000, 30000), "Zone:(1,10)");
}

TEST(WorkspaceGeometry, MoveLimits)
{
    const QRect box(100, 100, 1970, 2115);
    struct Case {
        int dx, dy;
        QPoint to;
        bool zone;
    } cases[] = {
        {-99, 0, {1, 100}, true},
        {-100, 0, {100, 100}, true}, // would reach 0: stays, no snap
        {0, -150, {100, 100}, true},
        {500, 700, {600, 800}, true},
        {40000, 5, {30000 - 1970, 105}, false},
        {40000, 40000, {30000 - 1970, 30000 - 2115}, false}, // both limits in one step
    };
    for (const Case& c : cases) {
        const MoveStep s = MoveBox(box, c.dx, c.dy);
        EXPECT_EQ(s.topLeft, c.to) << c.dx << "," << c.dy;
        EXPECT_EQ(s.zoneFollows, c.zone) << c.dx << "," << c.dy;
    }
}

TEST(WorkspaceGeometry, AnchorsOfColumnRows)
{
    // box top 1000, list top 465 and 1500 high, rows 270 high
    EXPECT_EQ(Anchor(1000, 465, 1500, -1, 270, false), 1465);          // scrolled above: the list's top
    EXPECT_EQ(Anchor(1000, 465, 1500, 2000, 270, false), 1000 + 1965); // below: its bottom
    EXPECT_EQ(Anchor(1000, 465, 1500, 300, 270, false), 1000 + 465 + 300 + 180);
    EXPECT_EQ(Anchor(1000, 465, 1500, 300, 270, true), 1000 + 465 + 300 + 115);
    EXPECT_EQ(Anchor(1000, 465, 1500, 1500, 270, false), 1000 + 465 + 1500 + 180); // at the edge: still the row
}

TEST(WorkspaceGeometry, OrdinaryLinkEnds)
{
    const BoxEnd left{QRect(1000, 1000, 2000, 2000), 1500};
    const BoxEnd right{QRect(5000, 1200, 2000, 2000), 1800};
    LinkEnds e = NormalLink(left, right, 1);
    EXPECT_EQ(e.p1, QPoint(3100, 1500));
    EXPECT_EQ(e.p2, QPoint(4900, 1800));
    EXPECT_EQ(e.stub1, QPoint(3000, 1500)); // from the left box's right edge
    EXPECT_EQ(e.stub2, QPoint(5000, 1800)); // to the right box's left edge
    EXPECT_EQ(e.pictureKind, 1);
    EXPECT_EQ(e.picture, QPoint(4000, 1650 - 195 - 50));

    e = NormalLink(right, left, 1); // box 2 left of box 1: the pictures of 1 and 2 change places
    EXPECT_TRUE(e.swapped);
    EXPECT_EQ(e.pictureKind, 2);
    EXPECT_EQ(e.p1, QPoint(3100, 1500));
    EXPECT_EQ(NormalLink(right, left, 3).pictureKind, 3);
    EXPECT_EQ(NormalLink(right, left, 0).pictureKind, 0);

    const BoxEnd same{QRect(1000, 5000, 1500, 2000), 5500};
    e = NormalLink(left, same, 0); // equal Left: box 1 is the left one
    EXPECT_FALSE(e.swapped);
    EXPECT_EQ(e.p1.x(), 3100);
}

TEST(WorkspaceGeometry, MasterDetailLinkEnds)
{
    const BoxEnd a{QRect(1000, 1000, 2000, 2000), 1500};
    const BoxEnd b{QRect(5000, 1200, 2000, 2000), 1800};
    LinkEnds e = MasterLink(a, b);
    EXPECT_EQ(e.p1, QPoint(3070, 1500));
    EXPECT_EQ(e.p2, QPoint(4930, 1800));
    EXPECT_EQ(e.circle, QPoint(5000, 1800)); // on the detail's near edge

    const BoxEnd below{QRect(1000, 5000, 1500, 2000), 5500};
    e = MasterLink(a, below); // equal Left counts as not right
    EXPECT_EQ(e.p1, QPoint(930, 1500));
    EXPECT_EQ(e.p2, QPoint(2570, 5500));
    EXPECT_EQ(e.circle, QPoint(2500, 5500));
}

TEST(WorkspaceGeometry, CanvasOffsetAndAutoScroll)
{
    EXPECT_EQ(CanvasOffset(1000, 6000, 30000), -1000);
    // a viewport wider than the range assumes: the canvas's right edge stays at the viewport's
    EXPECT_EQ(CanvasOffset(24000, 9000, 30000), -21000);

    struct Case {
        int pos, value, max;
        int next;
        bool wait;
    } cases[] = {
        {300, 0, 24000, 0, true},        // near the canvas's own top: the value would be negative
        {1200, 1000, 24000, 700, true},  // within 500 of the view's top
        {6800, 1000, 24000, 1300, true}, // within 500 of the view's bottom (view 6000 high)
        {3000, 1000, 24000, 1000, false},
        {29900, 24000, 24000, 24000, true}, // past the range: not applied, the pause still comes
    };
    for (const Case& c : cases) {
        bool wait = false;
        EXPECT_EQ(AutoScroll(c.pos, c.value, 6000, c.max, &wait), c.next) << c.pos;
        EXPECT_EQ(wait, c.wait) << c.pos;
    }
}

} // namespace
