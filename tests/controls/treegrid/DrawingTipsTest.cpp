#include "controls/treegrid/CTooltip.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/TooltipWindow.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {
struct SessionGrid {
    ucMyGrid3 g;
    SessionGrid()
    {
        g.resize(520, 200);
        g.setCols(3);
        g.SetTextMatrix(0, 1, "SID");
        g.SetTextMatrix(0, 2, "USER");
        g.SetTextMatrix(0, 3, "LOAD");
        const QStringList users = {"SYS", "HR", "SCOTT"};
        for (int i = 0; i < users.size(); ++i) {
            g.AddRow();
            g.SetTextMatrix(i + 1, 1, QString::number(10 + i));
            g.SetTextMatrix(i + 1, 2, users[i]);
            g.SetTextMatrix(i + 1, 3, QString::number(25 * (i + 1)));
        }
        for (int c = 1; c <= 3; ++c)
            g.SetColWidth(c, 160);
        g.show();
    }
    QImage Paint() { return g.grab().toImage(); }
};
} // namespace

TEST(TreeGridTips, AskedOncePerRowAndCancelGivesTheHostsText)
{
    SessionGrid t;
    t.g.SetShowHotItemToolTip(true);
    int asked = 0;
    bool cancel = false;
    QString title, tips;
    QObject::connect(&t.g, &ucMyGrid3::BeforeShowToolTip, [&](bool& c, QString& ti, QString& tx) {
        ++asked;
        c = cancel;
        ti = title;
        tx = tips;
    });
    t.g.NotifyHotItem(1, 2);
    t.g.NotifyHotItem(1, 3); // the same row
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.g.HotTip()->Title().trimmed(), "Session: 10,SYS");
    EXPECT_EQ(t.g.HotTip()->TipText(), "\r\nSID: 10\r\nUSER: SYS\r\nLOAD: 25\r\n");

    cancel = true;
    title = "Blocked";
    tips = "waits for 12";
    t.g.NotifyHotItem(2, 1);
    EXPECT_EQ(t.g.HotTip()->TipText(), "\r\nwaits for 12\r\n");
    EXPECT_EQ(t.g.HotTip()->Title(), "Blocked     ");

    title.clear();
    tips.clear();
    t.g.NotifyHotItem(3, 1); // nothing to show for this row
    EXPECT_EQ(t.g.HotTip()->TipText(), "");
    t.g.NotifyHotItem(2, 1); // back to a row asks again
    EXPECT_EQ(asked, 4);

    t.g.SetShowHotItemToolTip(false);
    t.g.NotifyHotItem(1, 1);
    EXPECT_EQ(asked, 4);
}

TEST(TreeGridTips, NoTipAskedForShowsNoStaleTitle)
{
    SessionGrid t;
    t.g.SetShowHotItemToolTip(true);
    QString title = "Blocked", tips = "waits for 12";
    QObject::connect(&t.g, &ucMyGrid3::BeforeShowToolTip, [&](bool& c, QString& ti, QString& tx) {
        c = true;
        ti = title;
        tx = tips;
    });
    QWidget* over = t.g.Grid()->viewport();
    TooltipWindow* window = t.g.HotTip()->Window();
    auto restOn = [&](int row) {
        t.g.NotifyHotItem(row, 1);
        const QPoint p(20, 10 + row);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(over->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(over, &move);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < t.g.HotTip()->DelayTime() + 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return window->isVisible();
    };
    EXPECT_TRUE(restOn(2));
    window->hide();
    title.clear();
    tips.clear();
    EXPECT_FALSE(restOn(3));
}

TEST(TreeGridTips, GroupHeadingKeepsThePreviousTip)
{
    SessionGrid t;
    t.g.SetShowHotItemToolTip(true);
    t.g.SetAllowGrouping(true);
    t.g.SetColumnIsGrouped("2", true);
    ASSERT_TRUE(t.g.RowIsGroup(1));
    t.g.NotifyHotItem(2, 1);
    const QString before = t.g.HotTip()->TipText();
    ASSERT_FALSE(before.isEmpty());
    t.g.NotifyHotItem(1, 1);
    EXPECT_EQ(t.g.HotTip()->TipText(), before);
}

TEST(TreeGridDrawing, HostBarsArePaintedIntoTheCell)
{
    SessionGrid t;
    QObject::connect(&t.g, &ucMyGrid3::DrawMyImage,
                     [&](int row, int col, QPainter* dc, int x, int y, int w, int h, bool, bool, bool, qint64, bool& noText,
                         int&, int&, bool) {
                         if (col != 3)
                             return;
                         const int load = t.g.TextMatrix(row, 3).toInt();
                         t.g.DrawGridBar(dc, 0xFF0000, 0xFF0000, x, y + 1, w * load / 100, h - 2);
                         noText = true;
                     });
    const QImage img = t.Paint();
    const QRect cell = t.g.Grid()->visualRect(t.g.Grid()->model()->index(1, 2)) // row 2: 50 %
                           .translated(t.g.Grid()->viewport()->mapTo(&t.g, QPoint(0, 0)));
    const qreal dpr = img.devicePixelRatio();
    auto at = [&](int x) { return img.pixelColor(QPoint(int(x * dpr), int(cell.center().y() * dpr))); };
    EXPECT_EQ(at(cell.left() + cell.width() / 4), QColor(0, 0, 255));
    EXPECT_NE(at(cell.left() + cell.width() * 3 / 4), QColor(0, 0, 255));
}

TEST(TreeGridDrawing, HotButtonOnlyWhereTheRulesAllow)
{
    SessionGrid t;
    t.g.SetQuenlowTreeMode(true);
    t.g.SetTreeNodeLevel(2, 2); // row 1 is a folder holding row 2
    t.g.SetRowIsLeafNode(1, false);
    t.g.TreeNodeInit();
    t.g.SetColumnButtonMargin(2, 16);
    QSet<QPair<int, int>> asked;
    QObject::connect(&t.g, &ucMyGrid3::BeforeShowCellButton, [&](int r, int c, bool&) { asked.insert({r, c}); });
    QObject::connect(&t.g, &ucMyGrid3::DrawMyImage,
                     [](int, int, QPainter*, int, int, int, int, bool, bool, bool, qint64, bool&, int&, int& right, bool) {
                         right = 3;
                     });
    struct Case { int hotRow, hotCol; bool nodeButton, rowLevel; QSet<QPair<int, int>> expected; };
    const Case cases[] = {
        {1, 2, false, false, {}},               // a folder while the tree is on
        {2, 2, false, false, {{2, 2}}},         // a leaf
        {1, 2, true, false, {{1, 2}}},          // folders too when the host asks
        {2, 1, false, false, {}},               // the mouse column has no margin
        {2, 1, false, true, {{2, 2}}},          // the whole row: every column with a margin
    };
    for (const Case& c : cases) {
        asked.clear();
        t.g.SetShowNodeAndLeaveHotButton(c.nodeButton);
        t.g.SetRowLevelButton(c.rowLevel);
        t.g.NotifyHotItem(c.hotRow, c.hotCol);
        t.Paint();
        EXPECT_EQ(asked, c.expected) << c.hotRow << "," << c.hotCol;
    }
    t.g.SetHotButtonOnImage("NO SUCH KEY");
    EXPECT_EQ(t.g.HotButtonOnIndex(), TreeGridImages::CellIndex("IEARROW2"));
    t.g.SetHotButtonOffImage("PEN");
    EXPECT_EQ(t.g.HotButtonOffIndex(), TreeGridImages::CellIndex("PEN"));
}

TEST(TreeGridDrawing, HostFontsAnswerTheFontRequest)
{
    SessionGrid t;
    const int underlined = t.g.AddFont("", 0, false, false, true);
    EXPECT_EQ(underlined, 0);
    EXPECT_EQ(t.g.AddFont("", 0, true), 1);
    int requests = 0;
    QObject::connect(&t.g, &ucMyGrid3::SetMyFont, [&](int row, int col, int& font, qint64& colour, bool& over) {
        ++requests;
        if (row == 1 && col == 1) {
            font = underlined;
            colour = 0xFF0000;
            over = true;
        }
    });
    t.Paint();
    EXPECT_GT(requests, 0);
}

TEST(CTooltip, SettingsReachTheWindowAsTheyShould)
{
    QWidget parent;
    CTooltip tip;
    EXPECT_EQ(tip.DelayTime(), 500);
    EXPECT_EQ(tip.VisibleTime(), 5000);
    tip.SetForeColor(0); // black before Create: the system colour stays
    tip.Create(&parent);
    TooltipWindow* w = tip.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Balloon());
    EXPECT_EQ(w->InitialTime(), 500);
    EXPECT_EQ(w->AutoPopTime(), 5000);
    EXPECT_EQ(w->TitleText(), "");
    const QColor system = w->TextColor();

    tip.SetTitle("First"); // no icon: the shown title does not change
    EXPECT_EQ(w->TitleText(), "");
    EXPECT_EQ(tip.Title(), "First");
    tip.SetIcon(1);
    EXPECT_EQ(w->TitleText(), "First");
    EXPECT_EQ(w->TitleIcon(), 1);
    tip.SetTitle("");
    EXPECT_EQ(w->TitleText(), "First");
    tip.SetTipText("body");
    EXPECT_EQ(w->Text(), "body");
    EXPECT_EQ(tip.Title(), "");

    tip.SetForeColor(0);
    EXPECT_EQ(w->TextColor(), QColor(0, 0, 0));
    EXPECT_TRUE(system.isValid());

    tip.SetVisibleTime(100);
    EXPECT_EQ(w->AutoPopTime(), 5000);
    tip.SetStyle(1);
    tip.Create(&parent);
    EXPECT_TRUE(tip.Window()->Balloon());
    EXPECT_EQ(tip.Window()->AutoPopTime(), 100);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<TooltipWindow*>(top) ? 1 : 0;
    EXPECT_EQ(windows, 1);
    tip.Destroy();
    EXPECT_EQ(tip.Window(), nullptr);
}
