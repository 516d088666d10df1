// The gauge's state and drawing, read as primitives in twips, and the widget's popup.
#include "monitor/RecordingPainter.h"
#include "monitor/dashboard/MeterModel.h"
#include "monitor/dashboard/ucMeter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr int W = 1935, H = 1200;

struct Drawing {
    RecordingPainter p;
    explicit Drawing(const MeterModel& m) { m.Draw(p, W, H, 1.0); }
    std::vector<ChartPrimitive> Of(ChartPrimitive::Kind kind, const QColor& colour = QColor()) const
    {
        std::vector<ChartPrimitive> out;
        for (const ChartPrimitive& item : p.Primitives())
            if (item.kind == kind && (!colour.isValid() || item.colour == colour))
                out.push_back(item);
        return out;
    }
    bool HasText(const QString& text) const
    {
        for (const ChartPrimitive& t : Of(ChartPrimitive::Kind::Text))
            if (t.text == text)
                return true;
        return false;
    }
    // The two needles' tips (last, total): the ends of the black lines.
    std::vector<QPointF> Tips() const
    {
        std::vector<QPointF> out;
        for (const ChartPrimitive& l : Of(ChartPrimitive::Kind::Line, Qt::black))
            out.push_back(l.b);
        return out;
    }
};

const QColor kBlack(0, 0, 0);

} // namespace

TEST(MeterModel, GeometryOfTheDashboardsGauge)
{
    const MeterModel::Geometry g = MeterModel::Layout(W, H);
    EXPECT_EQ(g.r, 726);
    EXPECT_EQ(g.cx, 968);
    EXPECT_EQ(g.cy, 963);
    // Angles from the left end over the top, truncated toward zero, with pi as 3.14159.
    EXPECT_EQ(MeterModel::PointAt(g, 626, 0), QPoint(342, 963));
    EXPECT_EQ(MeterModel::PointAt(g, 626, 90), QPoint(967, 337));
    EXPECT_EQ(MeterModel::PointAt(g, 626, 180), QPoint(1593, 962));
}

TEST(MeterModel, NewValuesAreLimitedRoundedAndTracked)
{
    struct Step {
        double cur, avg;
        int pCase;
        double last;
        int total;
        double min;
        int max;
        bool band;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"limits", {{150, -20, 0, 100, 0, 0, 0, false}}},
        {"halves to even", {{42.5, 12.5, 0, 42.5, 12, 12.5, 12, false}, {1, 13.5, 0, 1, 14, 12.5, 14, true}}},
        {"less than half apart", {{10, 37.2, 0, 10, 37, 37.2, 37, false}, {10, 60, 0, 10, 60, 37.2, 60, true}}},
        // A reset holds 50 and 50 with the minimum above the maximum: no band, also when
        // redrawn before new values; the next total is both ends.
        {"reset", {{10, 60, 0, 10, 60, 60, 60, false}, {0, 0, 3, 50, 50, 101, -1, false}, {0, 0, 4, 50, 50, 101, -1, false},
                   {20, 70, 0, 20, 70, 70, 70, false}, {20, 90, 0, 20, 90, 70, 90, true}}},
        // Invalid and face-only drawings keep the values.
        {"invalid keeps", {{30, 40, 0, 30, 40, 40, 40, false}, {99, 99, 1, 30, 40, 40, 40, false}}},
    };
    for (const Case& c : cases) {
        MeterModel m;
        int i = 0;
        for (const Step& s : c.steps) {
            m.Refresh(s.cur, s.avg, s.pCase);
            EXPECT_DOUBLE_EQ(m.LastValue(), s.last) << c.what << " step " << i;
            EXPECT_EQ(m.TotalValue(), s.total) << c.what << " step " << i;
            EXPECT_DOUBLE_EQ(m.TotalMin(), s.min) << c.what << " step " << i;
            EXPECT_EQ(m.TotalMax(), s.max) << c.what << " step " << i;
            EXPECT_EQ(m.BandShown(), s.band) << c.what << " step " << i;
            EXPECT_EQ(Drawing(m).Of(ChartPrimitive::Kind::Pie, MeterModel::SchemeOf(0).band).size(), s.band ? 1u : 0u)
                << c.what << " step " << i;
            ++i;
        }
    }
}

TEST(MeterModel, NeedlesStandAtTheLimitedValues)
{
    MeterModel m;
    m.Refresh(150, -20, 0);
    const std::vector<QPointF> tips = Drawing(m).Tips();
    ASSERT_EQ(tips.size(), 4u);
    // The last needle reaches r - 100 at the right end, the total needle 2r/3 - 30 at the left.
    EXPECT_EQ(tips[0], QPointF(1593, 962));
    EXPECT_EQ(tips[2], QPointF(968 - 454, 963));
    EXPECT_EQ(m.PopupText(), "Last: 100%\r\nTotal: 0%\r\nTotal Min: 0%\r\nTotal Max: 0%");
    m.Refresh(42.5, 12.5, 0);
    EXPECT_EQ(m.PopupText(), "Last: 42.5%\r\nTotal: 12%\r\nTotal Min: 0%\r\nTotal Max: 12%");
}

TEST(MeterModel, AlertBoundsAreInclusiveAndTheLampLightsOutsideTheDial)
{
    struct Case {
        int low, high;
        double last;
        bool lit;
    };
    const Case cases[] = {{0, 80, 80, true}, {0, 80, 80.01, false}, {0, 80, 0, true}, {10, 20, 9.99, false}, {0, 0, 0, true}};
    for (const Case& c : cases) {
        MeterModel m;
        m.SetAlertRange(c.low, c.high);
        m.Refresh(c.last, 50, 0);
        EXPECT_EQ(m.Alert(), c.lit) << c.last;
        const Drawing d(m);
        std::vector<ChartPrimitive> lamp = d.Of(ChartPrimitive::Kind::Circle);
        lamp.erase(std::remove_if(lamp.begin(), lamp.end(), [](const ChartPrimitive& x) { return x.colour == kBlack; }),
                   lamp.end());
        ASSERT_EQ(lamp.size(), c.lit ? 91u : 0u) << c.last;
        if (c.lit) {
            EXPECT_EQ(lamp.front().a, QPointF(222, 217));
            EXPECT_EQ(lamp.front().radius, 91);
            EXPECT_EQ(lamp.front().fill, QColor(138, 0, 0));
            EXPECT_EQ(lamp.back().fill, QColor(255, 0, 0));
        }
        // The lamp answers a press only while it is lit.
        EXPECT_EQ(m.Hit(QPointF(222, 217), W, H), c.lit);
    }
}

TEST(MeterModel, EachCaseDrawsItsParts)
{
    struct Case {
        int pCase;
        bool face, needles, invalid;
    };
    const Case cases[] = {{0, true, true, false}, {1, true, false, true}, {2, true, false, false},
                          {3, true, true, false}, {4, true, true, false}, {5, false, false, false},
                          {-1, false, false, false}};
    for (const Case& c : cases) {
        MeterModel m;
        m.SetTitle("Hit");
        m.Refresh(30, 40, 0);
        m.Refresh(0, 0, c.pCase);
        const Drawing d(m);
        EXPECT_EQ(d.p.Size() > 0, c.face) << c.pCase;
        EXPECT_EQ(d.Tips().size(), c.needles ? 4u : 0u) << c.pCase;
        EXPECT_EQ(d.HasText("INVALID"), c.invalid) << c.pCase;
        EXPECT_EQ(d.HasText("Hit"), c.face) << c.pCase;
        EXPECT_EQ(m.Hit(QPointF(968, 600), W, H), c.face) << c.pCase;
    }
}

TEST(MeterModel, ColourSchemesAndTheShadedHub)
{
    for (int scheme : {7, -1, 0}) {
        MeterModel m;
        m.SetColor(scheme);
        m.Refresh(50, 50, 0);
        const Drawing d(m);
        const std::vector<ChartPrimitive> pies = d.Of(ChartPrimitive::Kind::Pie);
        ASSERT_FALSE(pies.empty());
        EXPECT_EQ(pies.front().fill, QColor(96, 170, 96)) << scheme;
        EXPECT_EQ(pies.front().radius, 726);
        // The hub: r / 6 rounded half discs, from half brightness at its rim to full.
        const std::vector<ChartPrimitive> hub(pies.end() - 121, pies.end());
        EXPECT_EQ(hub.front().radius, 121);
        EXPECT_EQ(hub.front().fill, QColor(0, 128, 0));
        EXPECT_EQ(hub.back().radius, 1);
        EXPECT_EQ(hub.back().fill, QColor(0, 255, 0));
    }
    EXPECT_EQ(MeterModel::HubShade(3, 201), QColor(201, 100, 0));
    EXPECT_EQ(MeterModel::HubShade(4, 300), QColor(255, 0, 255));
}

TEST(MeterModel, APressHitsTheDialNotTheBackground)
{
    MeterModel m;
    EXPECT_FALSE(m.Hit(QPointF(968, 600), W, H)); // nothing drawn yet
    m.Refresh(10, 10, 0);
    const QPointF on[] = {{968, 963}, {968, 240}, {245, 962}, {1690, 962}};
    const QPointF off[] = {{10, 10}, {968, 1000}, {968, 230}, {240, 900}, {1900, 100}};
    for (const QPointF& p : on)
        EXPECT_TRUE(m.Hit(p, W, H)) << p.x() << "," << p.y();
    for (const QPointF& p : off)
        EXPECT_FALSE(m.Hit(p, W, H)) << p.x() << "," << p.y();
}

TEST(MeterWidget, ALeftPressOnTheDialShowsThePopupAndAReleaseHidesIt)
{
    ucMeter meter;
    meter.resize(Twips::ToPixelsX(W), Twips::ToPixelsY(H));
    meter.SetAlertRange(0, 80);
    meter.Refresh(42.5, 12.5, 0);
    QSignalSpy released(&meter, &ucMeter::MouseUp);
    const QPointF dial(Twips::ToPixelsX(968), Twips::ToPixelsY(700));
    QMouseEvent press(QEvent::MouseButtonPress, dial, dial, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&meter, &press);
    ASSERT_TRUE(meter.Popup()->isVisibleTo(&meter));
    EXPECT_EQ(meter.Popup()->text(), "Last: 42.5%\nTotal: 12%\nTotal Min: 12.5%\nTotal Max: 12%");
    EXPECT_LE(meter.Popup()->geometry().right(), meter.width());
    const QPointF corner(2, 2);
    QMouseEvent right(QEvent::MouseButtonPress, dial, dial, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&meter, &right);
    EXPECT_FALSE(meter.Popup()->isVisibleTo(&meter));
    QMouseEvent background(QEvent::MouseButtonPress, corner, corner, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&meter, &background);
    EXPECT_FALSE(meter.Popup()->isVisibleTo(&meter));
    QApplication::sendEvent(&meter, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, dial, dial, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&meter, &up);
    EXPECT_FALSE(meter.Popup()->isVisibleTo(&meter));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 2);
    EXPECT_NEAR(released.at(0).at(3).toFloat(), 700, Twips::PerPixelY());
}
