// The arrangement applied to real controls: a splitter drag moves only its bar until the
// release, a double click collapses a column, the stacked title bars move within limits.
#include "data/querybuilder/BuilderArrangement.h"
#include "data/querybuilder/SplitterBar.h"
#include "platform/Twips.h"

#include <QTabBar>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Arranged : ::testing::Test {
    QWidget host;
    SplitterBar* p1 = new SplitterBar(&host);
    SplitterBar* p2 = new SplitterBar(&host);
    QWidget* browser = new QWidget(&host);
    QToolBar* toolbar = new QToolBar(&host);
    QWidget* space = new QWidget(&host);
    QTabBar* tabs = new QTabBar(&host);
    std::array<QWidget*, 5> titles{}, grids{};
    std::unique_ptr<BuilderArrangement> a;

    void SetUp() override
    {
        host.resize(Twips::ToPixelsX(15000), Twips::ToPixelsY(9000));
        toolbar->addAction("new");
        tabs->addTab("SELECT");
        BuilderArrangement::Targets t;
        t.host = &host;
        t.picture1 = p1;
        t.picture2 = p2;
        t.schemaBrowser = browser;
        t.toolbar1 = toolbar;
        t.workspace = space;
        t.tabStrip2 = tabs;
        for (int i = 0; i < 5; ++i) {
            t.picTitle[i] = titles[i] = new QWidget(&host);
            t.ucEdit[i] = grids[i] = new QWidget(&host);
        }
        a = std::make_unique<BuilderArrangement>(t);
        host.show();
        a->Shown();
    }
    int Tw(int px) { return Twips::FromPixelsX(px); }
};

TEST_F(Arranged, SplitterMovesAloneUntilReleased)
{
    EXPECT_EQ(p2->x(), Twips::ToPixelsX(2500));
    EXPECT_EQ(p1->x(), Twips::ToPixelsX(11250));
    const QRect before = space->geometry();
    p1->MoveBy(-1500); // not pressed: nothing
    EXPECT_EQ(p1->x(), Twips::ToPixelsX(11250));
    p1->Press();
    p1->MoveBy(-1500);
    EXPECT_EQ(p1->x(), Twips::ToPixelsX(9750));
    EXPECT_EQ(space->geometry(), before);
    p1->Release();
    EXPECT_LT(space->width(), before.width());
    EXPECT_EQ(space->geometry().right() + 1, p1->x());
    EXPECT_FALSE(p1->Armed());

    emit p2->DoubleClicked();
    EXPECT_EQ(p2->x(), Twips::ToPixelsX(20));
    emit p1->DoubleClicked();
    EXPECT_EQ(p1->x(), Twips::ToPixelsX(15000 - 75 - 20));
    a->InitSpace();
    EXPECT_EQ(p2->x(), Twips::ToPixelsX(2500));
}

TEST_F(Arranged, StackedTitleBarsKeepTheirOrder)
{
    a->SetShowTab(false);
    a->Shown();
    EXPECT_FALSE(tabs->isVisible());
    const int top1 = a->State().picTitle[1].r.top();
    a->TitlePress(0);
    a->TitleMove(0, 2000);
    EXPECT_EQ(a->State().picTitle[0].r.top(), 0); // the first bar never moves
    a->TitlePress(1);
    a->TitleMove(1, -9000);
    EXPECT_EQ(a->State().picTitle[1].r.top(), 315 + 20);
    EXPECT_NE(top1, 315 + 20);
    a->TitleRelease(1);
    EXPECT_TRUE(grids[0]->isHidden()); // no room above bar 1: its grid goes
    a->TitleDown(4);
    EXPECT_EQ(a->State().picTitle[4].r.top(), a->State().H - 315 - 20);
}

} // namespace
