// The builder control: the toolbar's commands, the connector click, drops on the clause
// grids, the lock, and the factory the hosts use.
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/ucTable.h"
#include "data/querybuilder/ucSQL.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include "controls/shared/ucDropdown.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

namespace {

void Send(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Builder : ::testing::Test {
    RecordingDialogs dialogs;
    ucSQL b;
    int box = 0;

    void SetUp() override
    {
        b.resize(1200, 500);
        b.show();
        QApplication::processEvents();
        box = b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME", "SAL"});
        b.Model().AddAllToDisplay(box);
    }
    bool Pressed(const char* key) { return b.Toolbar1->Button(key)->isChecked(); }
};

TEST_F(Builder, NewQueryAsksAndNoKeepsTheModel)
{
    b.gFileName = "q.qbr";
    dialogs.Answer(Mb::No);
    b.Toolbar1->Button("new")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "New Query ?");
    EXPECT_EQ(dialogs.Last().title, "Query Builder");
    EXPECT_EQ(dialogs.Last().buttons, int(Mb::YesNo));
    EXPECT_EQ(b.Model().ActiveBoxes().size(), 1);
    EXPECT_EQ(b.gFileName, "q.qbr");

    dialogs.Answer(Mb::Yes);
    b.Toolbar1->Button("new")->click();
    EXPECT_TRUE(b.Model().ActiveBoxes().isEmpty());
    EXPECT_EQ(b.Model().Cell(QueryModel::Display, 1, 2), "");
    EXPECT_EQ(b.gFileName, "");
    EXPECT_TRUE(b.UseBindVariables());
    b.NewQuery(true);
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(Builder, TextViewAndBindButton)
{
    b.AddCondition("SAL", " > ", "1000");
    b.Toolbar1->Button("sqltext")->click();
    ASSERT_NE(b.rtbSQL, nullptr);
    EXPECT_TRUE(b.rtbSQL->isVisible());
    EXPECT_TRUE(b.rtbSQL->Locked());
    EXPECT_TRUE(Pressed("sqltext"));
    EXPECT_FALSE(Pressed("sqltable"));
    EXPECT_TRUE(b.rtbSQL->Text().contains("EMP.SAL  >  :W1"));
    // Released, the value shows at once as typed.
    b.Toolbar1->Button("bind")->click();
    EXPECT_FALSE(b.UseBindVariables());
    EXPECT_TRUE(b.rtbSQL->Text().contains("EMP.SAL  >  1000"));
    b.Toolbar1->Button("sqltable")->click();
    EXPECT_FALSE(b.rtbSQL->isVisible());
    EXPECT_FALSE(Pressed("sqltext"));
    EXPECT_TRUE(Pressed("sqltable"));
    EXPECT_FALSE(b.Toolbar1->ButtonVisible("master"));
    EXPECT_THROW(b.EnableExecute(), std::exception);
}

TEST_F(Builder, ConditionsGoToTheirTabAndClearAllEmptiesThem)
{
    b.AddCondition("ENAME", " = ", "KING");
    EXPECT_EQ(b.SelectedClauseTab(), 2);
    EXPECT_TRUE(b.ucEdit[1]->isVisible());
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 1, 2), "EMP.ENAME");
    b.Toolbar1->Button("clearcond")->click();
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 1, 2), "");
    // The clear image of the display panel empties that grid only.
    b.AddCondition("ENAME", " = ", "KING");
    QTest::mouseClick(b.imgClear[0], Qt::LeftButton);
    EXPECT_EQ(b.Model().Rows(QueryModel::Display), 2);
    EXPECT_EQ(b.Model().Cell(QueryModel::Display, 1, 2), "");
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 1, 2), "EMP.ENAME");
}

TEST_F(Builder, AClickOnTheHeaderCellSwapsTheConnector)
{
    b.SelectClauseTab(2);
    QApplication::processEvents();
    QTableView* flex = b.ucEdit[1]->GetFlex();
    QWidget* target = flex->childAt(3, 3);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(flex, QPoint(3, 3)));
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 0, 0), "OR");
    // A click on a data cell leaves it.
    const QRect cell = flex->visualRect(flex->model()->index(0, 1));
    QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 0, 0), "OR");
}

TEST_F(Builder, GridsTakeOnlyTheBuildersOwnColumnDrags)
{
    b.workspace->ColumnDragStarted(box);
    EXPECT_EQ(b.ucEdit[3]->OLEDropMode(), 1);
    QMimeData foreign;
    foreign.setText("EMP.SAL");
    b.DropOnGrid(QueryModel::Group, &foreign);
    EXPECT_EQ(b.Model().Cell(QueryModel::Group, 1, 2), "");
    b.DropOnGrid(QueryModel::Group, QList<int>{2});
    EXPECT_EQ(b.Model().Cell(QueryModel::Group, 1, 2), "EMP.SAL");
    EXPECT_EQ(b.SelectedClauseTab(), 4);
    EXPECT_EQ(b.ucEdit[3]->OLEDropMode(), 0);
    // With the drag over, a drop adds nothing.
    b.DropOnGrid(QueryModel::Group, QList<int>{1});
    EXPECT_EQ(b.Model().Rows(QueryModel::Group), 2);
}

TEST_F(Builder, SplittersFollowThePointerOnlyWhileHeld)
{
    const int start = b.Picture1->x();
    EXPECT_NEAR(start, 1200 * 3 / 4, 2);
    Send(b.Picture1, QEvent::MouseButtonPress, {2, 10}, Qt::LeftButton);
    Send(b.Picture1, QEvent::MouseMove, {-100, 10}, Qt::LeftButton);
    EXPECT_LT(b.Picture1->x(), start - 90);
    EXPECT_EQ(b.Picture1->palette().color(QPalette::Window), QColor(Qt::black));
    const int panelsBefore = b.ucEdit[0]->x();
    EXPECT_NEAR(panelsBefore, start + b.Picture1->width(), 4); // the clause panels wait for the release
    Send(b.Picture1, QEvent::MouseButtonRelease, {-100, 10}, Qt::NoButton);
    EXPECT_NEAR(b.ucEdit[0]->x(), b.Picture1->x() + b.Picture1->width(), 4);
    EXPECT_NE(b.Picture1->palette().color(QPalette::Window), QColor(Qt::black));
    const int kept = b.Picture1->x();
    Send(b.Picture1, QEvent::MouseMove, {-100, 10}, Qt::NoButton);
    EXPECT_EQ(b.Picture1->x(), kept);
    b.InitSpace();
    EXPECT_EQ(b.Picture1->x(), start);
    EXPECT_EQ(b.Picture2->x(), Twips::ToPixelsX(2500));
}

TEST_F(Builder, SelectAllColumnsOfABoxShowsTheDisplayTab)
{
    ucTable* t = b.workspace->ShowBox(box);
    ASSERT_NE(t, nullptr);
    b.SelectClauseTab(2);
    const int rows = b.Model().Rows(QueryModel::Display);
    emit t->AddAll(box);
    EXPECT_EQ(b.SelectedClauseTab(), 1);
    EXPECT_GT(b.Model().Rows(QueryModel::Display), rows);
}

TEST_F(Builder, LockFixesTheOwnerListAndTheCanvas)
{
    b.LockObjects(true);
    EXPECT_TRUE(b.browser->IsLocked());
    EXPECT_TRUE(b.workspace->Locked());
    // The tab stays with the list it loaded, so a later drop takes the right kind.
    const int tab = b.browser->TabStrip1->currentIndex();
    b.browser->TabStrip1->setCurrentIndex(tab + 1);
    EXPECT_EQ(b.browser->TabStrip1->currentIndex(), tab);
    b.LockObjects(false);
    EXPECT_FALSE(b.browser->IsLocked());
    EXPECT_FALSE(b.workspace->Locked());
}

TEST(BuilderStacked, PanelsUnderMovableTitleBars)
{
    RecordingDialogs dialogs;
    ucSQL b;
    b.showTab = false;
    b.resize(1200, 500);
    b.show();
    QApplication::processEvents();
    EXPECT_FALSE(b.TabStrip2->isVisible());
    EXPECT_TRUE(b.imgUp[1]->isVisible());
    EXPECT_EQ(b.picTitle[0]->y(), 0);
    EXPECT_EQ(b.picTitle[1]->y(), Twips::ToPixelsY(7500 / 2));
    // The bar's new top is its top plus the pointer's place inside it; far down it stops
    // above bar 2, and the grid above it fills the room.
    QLabel* caption = b.lbTitle[1];
    const int before = b.picTitle[1]->y();
    Send(caption, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    Send(caption, QEvent::MouseMove, {5, 45}, Qt::LeftButton);
    EXPECT_NEAR(b.picTitle[1]->y(), before + caption->mapTo(b.picTitle[1], QPoint(5, 45)).y(), 2);
    Send(caption, QEvent::MouseMove, {5, 400}, Qt::LeftButton);
    Send(caption, QEvent::MouseButtonRelease, {5, 400}, Qt::NoButton);
    EXPECT_NEAR(b.picTitle[1]->y() + b.picTitle[1]->height(), b.picTitle[2]->y() - Twips::ToPixelsY(20), 2);
    EXPECT_NEAR(b.ucEdit[0]->y() + b.ucEdit[0]->height(), b.picTitle[1]->y() - Twips::ToPixelsY(20), 2);
    // Without the button held the bar stays.
    const int kept = b.picTitle[1]->y();
    Send(caption, QEvent::MouseMove, {5, -100}, Qt::NoButton);
    EXPECT_EQ(b.picTitle[1]->y(), kept);
    // The bar itself, outside its caption, takes the drag too.
    QWidget* bar = b.picTitle[1];
    const int bar2 = bar->y();
    Send(bar, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);
    Send(bar, QEvent::MouseMove, {1, -20}, Qt::LeftButton);
    Send(bar, QEvent::MouseButtonRelease, {1, -20}, Qt::NoButton);
    EXPECT_LT(bar->y(), bar2);
}

TEST(BuilderFactory, BothKindsAndBindsReachAPanel)
{
    ucSQL::Register();
    std::unique_ptr<QueryBuilderPane> plain(QueryBuilderPane::Create(nullptr, false));
    ASSERT_NE(plain, nullptr);
    std::unique_ptr<QueryBuilderPane> masterPane(QueryBuilderPane::Create(nullptr, true));
    auto* master = dynamic_cast<ucSQL*>(masterPane.get());
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->Model().masterDetails);
    EXPECT_FALSE(master->UseBindVariables());
    EXPECT_FALSE(master->Toolbar1->ButtonVisible("bind"));
    EXPECT_EQ(master->gRecentFile, "lastmaster.idx ");
    QStringList tabs;
    for (int i = 0; i < master->TabStrip2->count(); ++i)
        tabs << master->TabStrip2->tabText(i);
    EXPECT_EQ(tabs, QStringList({"SELECT", "WHERE", "ORDER"}));
    master->Model().AddBox("SCOTT", "EMP", 1, {"ENAME"});
    EXPECT_EQ(master->GetSQL(false), "SELECT  *  FROM SCOTT.EMP EMP  ");
    auto* b = static_cast<ucSQL*>(plain.get());
    b->Model().AddBox("SCOTT", "EMP", 1, {"ENAME"});
    b->AddCondition("EMP.ENAME", " = ", "O'Brien");
    b->AddCondition("EMP.ENAME", " IS NULL ", "");
    QStringList rows;
    plain->AddMyBindVariables([&](const QString& n, const QString& v, const QString& t) { rows << n + "|" + v + "|" + t; });
    EXPECT_EQ(rows, QStringList({"W1|O'Brien|String", "W2||String"}));
    QueryBuilderPane::Creator() = nullptr;
}

} // namespace
