#include "controls/shared/ControlError.h"
#include "controls/shared/cNoStatusBar.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
struct Bar {
    QWidget host;
    cNoStatusBar bar;
    explicit Bar(int width = 400, int height = 24)
    {
        host.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        host.resize(width, height);
        bar.Create(&host);
    }
    void Add(const QString& key, int minWidth, bool spring = false, bool fit = false, const QString& text = {})
    {
        bar.AddPanel(0, text, -1, minWidth, spring, fit, 0, key);
    }
    QPair<int, int> LeftRight(const QVariant& key)
    {
        int l, t, r, b;
        bar.GetPanelRect(key, l, t, r, b);
        return {l, r};
    }
    void Paint()
    {
        QImage img(host.size(), QImage::Format_ARGB32);
        QPainter p(&img);
        bar.Paint(p);
    }
};

QIcon SomeIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

qint64 ErrorOf(const std::function<void()>& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const ControlError& e) {
        if (description)
            *description = e.Description();
        return e.Number();
    }
    return 0;
}
} // namespace

TEST(cNoStatusBar, FreeWidthGoesToTheSpringOrTheLastPanel)
{
    struct Case {
        int springAt; // 0: none
        QList<QPair<int, int>> rects;
    } cases[] = {
        {0, {{0, 49}, {50, 99}, {100, 400}}},
        {2, {{0, 49}, {50, 337}, {338, 400}}},
        {1, {{0, 287}, {288, 337}, {338, 400}}},
    };
    for (const Case& c : cases) {
        Bar b;
        for (int i = 1; i <= 3; ++i)
            b.Add(QStringLiteral("P%1").arg(i), 50, c.springAt == i);
        b.bar.Draw();
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(b.LeftRight(i), c.rects[i - 1]) << "spring " << c.springAt << " panel " << i;
    }
}

TEST(cNoStatusBar, PanelsWiderThanTheHostDoNotGrow)
{
    Bar b;
    for (int i = 1; i <= 4; ++i)
        b.Add(QStringLiteral("P%1").arg(i), 200, i == 1);
    b.bar.Draw();
    EXPECT_EQ(b.LeftRight(1), qMakePair(0, 199));
    EXPECT_EQ(b.LeftRight(3), qMakePair(400, 599));
    b.Paint();
    EXPECT_TRUE(b.bar.PanelDrawn(3)); // cut at the edge, and the last one drawn
    EXPECT_FALSE(b.bar.PanelDrawn(4));
}

TEST(cNoStatusBar, OnlyTwoOrMorePanelsMakeRoomForTheGrip)
{
    Bar one;
    one.Add(QStringLiteral("A"), 500);
    one.bar.Draw();
    EXPECT_EQ(one.LeftRight(1), qMakePair(0, 500));
    Bar two;
    two.Add(QStringLiteral("A"), 300);
    two.Add(QStringLiteral("B"), 300);
    two.bar.Draw();
    EXPECT_EQ(two.LeftRight(2), qMakePair(300, 612)); // half the bar height wider
}

TEST(cNoStatusBar, FitToContentsUsesTheMeasuredText)
{
    Bar b(2000);
    const QString text = QStringLiteral("Commit is ON");
    const int measured = QFontMetrics(b.host.font()).boundingRect(QRect(), Qt::TextSingleLine, text).width();
    b.Add(QStringLiteral("COMMIT"), 30, false, true, text);
    b.Add(QStringLiteral("WIDE"), 30, false, true, text);
    b.Add(QStringLiteral("EMPTY"), 100, false, true, QString());
    b.Add(QStringLiteral("LAST"), 10, true);
    b.bar.setPanelIdealWidth(QStringLiteral("WIDE"), 5);
    EXPECT_EQ(b.bar.PanelIdealWidth(QStringLiteral("COMMIT")), measured + 12);
    EXPECT_EQ(b.bar.PanelIdealWidth(QStringLiteral("EMPTY")), 100);
    b.bar.setPanelText(QStringLiteral("COMMIT"), text + text + text);
    EXPECT_EQ(b.bar.PanelIdealWidth(QStringLiteral("COMMIT")), measured + 12); // not measured again
    b.bar.Draw();
    EXPECT_EQ(b.LeftRight(1).second, measured + 12 - 1);

    b.bar.setPanelhIcon(QStringLiteral("COMMIT"), SomeIcon());
    b.bar.Draw();
    EXPECT_EQ(b.LeftRight(1).second, measured + 12 + 16 - 1);
    b.bar.setPanelIcon(QStringLiteral("COMMIT"), -1);
    b.bar.Draw();
    EXPECT_TRUE(b.bar.PanelhIcon(QStringLiteral("COMMIT")).isNull());
    EXPECT_EQ(b.LeftRight(1).second, measured + 12 - 1);
}

TEST(cNoStatusBar, PanelLookup)
{
    Bar b;
    for (const char* k : {"ROW", "DURATION", "RUN", "POSITION", "SAVETIME"})
        b.Add(QLatin1String(k), 40);
    EXPECT_EQ(b.bar.PanelIndex(QStringLiteral("5")), 5);
    EXPECT_EQ(b.bar.PanelIndex(2), 2);
    EXPECT_EQ(b.bar.PanelIndex(QStringLiteral("RUN")), 3);
    QString d;
    EXPECT_EQ(ErrorOf([&] { b.bar.PanelIndex(QStringLiteral("row")); }, &d), cNoStatusBar::ErrInvalidIndex);
    EXPECT_EQ(d, QStringLiteral("Invalid Panel Index: row"));
    EXPECT_EQ(ErrorOf([&] { b.bar.PanelIndex(6); }), cNoStatusBar::ErrInvalidIndex);
    EXPECT_EQ(ErrorOf([&] { b.bar.PanelKey(0); }, &d), cNoStatusBar::ErrInvalidIndex);
    EXPECT_EQ(d, QStringLiteral("Invalid Panel Index: 0"));
    EXPECT_FALSE(b.bar.PanelExists(QStringLiteral("LOG")));
    EXPECT_TRUE(b.bar.PanelExists(QStringLiteral("ROW")));
    b.bar.RemovePanel(QStringLiteral("DURATION"));
    EXPECT_EQ(b.bar.PanelKey(2), QStringLiteral("RUN"));
}

TEST(cNoStatusBar, AddingBeforeTheFirstPanel)
{
    Bar b;
    b.Add(QStringLiteral("MAIN"), 40);
    const QIcon icon = SomeIcon();
    b.bar.setPanelhIcon(QStringLiteral("MAIN"), icon);
    b.bar.AddPanel(0, QStringLiteral("t"), -1, 40, false, false, 0, QStringLiteral("TYPE"), QStringLiteral("MAIN"));
    EXPECT_EQ(b.bar.PanelIndex(QStringLiteral("TYPE")), 1);
    EXPECT_EQ(b.bar.PanelIndex(QStringLiteral("MAIN")), 2);
    EXPECT_FALSE(b.bar.PanelhIcon(QStringLiteral("MAIN")).isNull());
    EXPECT_TRUE(b.bar.PanelhIcon(QStringLiteral("TYPE")).isNull());
}

TEST(cNoStatusBar, HoldsAtMost255Panels)
{
    Bar b;
    for (int i = 0; i < cNoStatusBar::MaxPanels; ++i)
        b.Add(QString::number(i), 1);
    QString d;
    EXPECT_EQ(ErrorOf([&] { b.Add(QStringLiteral("more"), 1); }, &d), cNoStatusBar::ErrTooMany);
    EXPECT_EQ(d, QStringLiteral("Too many panels."));
    EXPECT_EQ(b.bar.PanelCount(), 255);
}

TEST(cNoStatusBar, StylesFlagAnswersWhatIsAvailable)
{
    Bar b;
    b.bar.setAllowXPStyles(false);
    EXPECT_TRUE(b.bar.AllowXPStyles());
    b.Add(QStringLiteral("A"), 50);
    b.bar.setSizeGrip(true);
    b.Paint(); // classic drawing path
    EXPECT_TRUE(b.bar.PanelDrawn(1));
    EXPECT_GT(b.bar.HeightPixels(), QFontMetrics(b.host.font()).height());
}
