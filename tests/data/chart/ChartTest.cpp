// Charting a result over the demo instance: which values become series and points, the
// chart kinds the gallery picks, the value axis fit and the grid's chart launch.
#include "data/chart/ucChartFx.h"
#include "data/chart/ucRptCtl.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include "controls/shared/KeyedToolbar.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

class Chart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ucRptCtl::SetSlideMilliseconds(0);
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table quarter_sales (region varchar2(5), q1 number, note varchar2(5), q2 number)"));
        db->ExecuteSQL(QStringLiteral("insert into quarter_sales values ('N', 1, 'a', 2)"));
        db->ExecuteSQL(QStringLiteral("insert into quarter_sales values ('S', 3, 'b', 4)"));
        db->ExecuteSQL(QStringLiteral("insert into quarter_sales values ('E', 5, 'c', 60)"));
        dyn = db->CreateDynaset(QStringLiteral("select region, q1, note, q2 from quarter_sales order by q1"), OraDyn::ReadOnly);
    }

    RecordingDialogs dialogs;
    OraSessionPtr session;
    OraDatabasePtr db;
    OraDynasetPtr dyn;
};

} // namespace

TEST_F(Chart, RowsArePointsOrSeriesAsTheFirstColumnOptionSays)
{
    ucRptCtl rpt;
    rpt.resize(800, 500);
    rpt.ShowReportOption(dyn);
    ASSERT_EQ(rpt.LayoutState(), 0);

    ASSERT_TRUE(rpt.Option(QStringLiteral("First Column as Series"))->isChecked());
    rpt.GoButton()->click();
    ucChartFx* c = rpt.ChartFx();
    EXPECT_EQ(rpt.LayoutState(), 1);
    // The text column between the numbers is left out.
    ASSERT_EQ(c->SeriesCount(), 2);
    ASSERT_EQ(c->PointCount(), 3);
    EXPECT_EQ(c->SeriesName(0), QStringLiteral("Q1"));
    EXPECT_EQ(c->SeriesName(1), QStringLiteral("Q2"));
    EXPECT_EQ(c->PointLabel(2), QStringLiteral("E"));
    EXPECT_EQ(c->ValueAt(1, 2), 60);

    rpt.OpenPanel();
    rpt.Option(QStringLiteral("Column Name as Series"))->click();
    EXPECT_FALSE(rpt.Option(QStringLiteral("First Column as Series"))->isChecked());
    rpt.GoButton()->click();
    ASSERT_EQ(c->SeriesCount(), 3);
    ASSERT_EQ(c->PointCount(), 2);
    EXPECT_EQ(c->SeriesName(2), QStringLiteral("E"));
    EXPECT_EQ(c->PointLabel(1), QStringLiteral("Q2"));
    EXPECT_EQ(c->ValueAt(2, 1), 60);
}

TEST_F(Chart, GalleryButtonsPickTheChartKind)
{
    struct Case {
        const char* key;
        int code;
    } cases[] = {{"area", ucChartFx::Area}, {"line", ucChartFx::Lines},  {"vbar", ucChartFx::Bars},
                 {"hbar", ucChartFx::HorizontalBars}, {"step", ucChartFx::Step}, {"nut", ucChartFx::Doughnut},
                 {"pie", ucChartFx::Pie}, {"pyr", ucChartFx::Pyramid}, {"radar", ucChartFx::Radar}};
    ucRptCtl rpt;
    rpt.resize(800, 500);
    for (const Case& c : cases) {
        rpt.ShowReportOption(dyn);
        rpt.GalleryBar()->Button(QString::fromLatin1(c.key))->click();
        rpt.GoButton()->click();
        EXPECT_EQ(rpt.GalleryCode(), c.code) << c.key;
        EXPECT_EQ(rpt.ChartFx()->Gallery(), c.code) << c.key;
        EXPECT_NE(rpt.ChartFx()->Chart(), nullptr) << c.key;
    }
}

TEST_F(Chart, AutoMinMaxFitsTheValueAxisToTheValues)
{
    ucChartFx c;
    const QStringList names = {QString(), QStringLiteral("A")};
    const QStringList labels = {QString(), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")};
    const ucChartFx::Values values = {{}, {0, 100, 104, 102}};
    c.setGallery(ucChartFx::Lines);
    c.setAxisMaxMin(true);
    c.Draw_Chart(names, labels, values, 1, 3);
    EXPECT_TRUE(c.AxisFitted());
    EXPECT_LE(c.AxisMin(), 100);
    EXPECT_GT(c.AxisMin(), 50);
    EXPECT_GE(c.AxisMax(), 104);
    c.setAxisMaxMin(false);
    c.Draw_Chart(names, labels, values, 1, 3);
    EXPECT_FALSE(c.AxisFitted());
}

TEST_F(Chart, ThePointClickedIsReportedByItsLabelAndSeries)
{
    ucChartFx c;
    c.Draw_Chart({QString(), QStringLiteral("A"), QStringLiteral("B")}, {QString(), QStringLiteral("x"), QStringLiteral("y")},
                 {{}, {0, 1, 2}, {0, 3, 4}}, 2, 2);
    QString legend, series;
    int li = -1, si = -1;
    QObject::connect(&c, &ucChartFx::MouseClick, [&](const QString& l, const QString& s, int lidx, int sidx) {
        legend = l;
        series = s;
        li = lidx;
        si = sidx;
    });
    c.ClickPoint(1, 0);
    EXPECT_EQ(legend, QStringLiteral("x"));
    EXPECT_EQ(series, QStringLiteral("B"));
    EXPECT_EQ(li, 0);
    EXPECT_EQ(si, 1);

    // A click as each kind of chart reports it: on series B at point y.
    for (int gallery : {int(ucChartFx::Lines), int(ucChartFx::Area), int(ucChartFx::Bars), int(ucChartFx::Pie)}) {
        c.setGallery(gallery);
        c.setStacked(false);
        c.Draw_Chart({QString(), QStringLiteral("A"), QStringLiteral("B")}, {QString(), QStringLiteral("x"), QStringLiteral("y")},
                     {{}, {0, 1, 2}, {0, 3, 4}}, 2, 2);
        legend.clear();
        li = si = -1;
        const QList<QAbstractSeries*> shown = c.Chart()->series();
        ASSERT_EQ(shown.size(), gallery == ucChartFx::Bars ? 1 : 2) << gallery;
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(shown.first()))
            emit bars->barSets()[1]->clicked(1);
        else if (auto* area = qobject_cast<QAreaSeries*>(shown.last()))
            emit area->clicked(QPointF(1, 3.5));
        else if (auto* line = qobject_cast<QLineSeries*>(shown.last()))
            emit line->clicked(QPointF(1, 4));
        else if (auto* pie = qobject_cast<QPieSeries*>(shown.last()))
            emit pie->slices()[1]->clicked();
        EXPECT_EQ(legend, QStringLiteral("y")) << gallery;
        EXPECT_EQ(li, 1) << gallery;
        EXPECT_EQ(si, 1) << gallery;
    }
}

TEST_F(Chart, TheGridShowsTheChartOverItselfAndHidesItOnAPlainRefresh)
{
    ucEditFlex grid;
    grid.resize(700, 400);
    grid.show();
    grid.SetDynaset(dyn, db, session);
    grid.Refresh(true);
    ucRptCtl* rpt = grid.ChartControl();
    ASSERT_NE(rpt, nullptr);
    EXPECT_TRUE(rpt->isVisible());
    EXPECT_EQ(rpt->geometry(), grid.GetFlex()->geometry());
    EXPECT_TRUE(grid.GetControls().contains(rpt));
    grid.Refresh(false);
    EXPECT_FALSE(rpt->isVisible());
    EXPECT_EQ(grid.GetFlex()->Rows(), 4);
    grid.Refresh(true);
    EXPECT_EQ(grid.ChartControl(), rpt);
    EXPECT_TRUE(rpt->isVisible());
}

TEST_F(Chart, ARedrawFromTheSidePanelLeavesNoTraceOfThePanelOrTheOldKind)
{
    ucRptCtl r;
    r.resize(1000, 460);
    r.show();
    r.ShowReportOption(db->CreateDynaset(QStringLiteral("select region, q1 from quarter_sales order by q1"), 4));
    r.GoButton()->click(); // the area chart, then narrower beside the panel
    r.OpenPanel();
    QApplication::processEvents();
    r.GalleryBar()->Button(QStringLiteral("vbar"))->click();
    r.GoButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(r.LayoutState(), 1);
    EXPECT_FALSE(r.findChild<QWidget*>(QStringLiteral("picOpt"))->isVisible());
    // Each point label once: the area chart's axis is gone with its labels.
    auto* view = r.ChartFx()->findChild<QChartView*>();
    ASSERT_TRUE(view);
    int labels = 0;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            labels += text->toPlainText().remove(QChar(0x200B)) == QLatin1String("S");
    EXPECT_EQ(labels, 1);
}

// A long history shows its last (or first) 60 points, and every stacked pane the same ones.
TEST(ChartPanes, EveryPaneShowsTheStretchTheScrollSays)
{
    const int points = 100, series = 3;
    QStringList names{QString()}, labels{QString()};
    ucChartFx::Values values(series + 1, QVector<double>(points + 1, 0.0));
    for (int s = 1; s <= series; ++s)
        names << QStringLiteral("s%1").arg(s);
    for (int p = 1; p <= points; ++p) {
        labels << QString::number(p);
        for (int s = 1; s <= series; ++s)
            values[s][p] = s * p;
    }
    const struct {
        bool toEnd;
        double first, last;
    } cases[] = {{true, 40, 99}, {false, 0, 59}};
    for (const auto& c : cases) {
        ucChartFx chart;
        chart.gScrollToEnd = c.toEnd;
        chart.Draw_MultiPanesLines(names, labels, values, series, points);
        ASSERT_EQ(chart.PaneCount(), series);
        EXPECT_EQ(chart.ScrollPosition(), c.toEnd ? 10000 : 0);
        for (int k = 0; k < series; ++k) {
            const QList<QAbstractAxis*> axes = chart.Chart(k)->axes(Qt::Horizontal);
            ASSERT_EQ(axes.size(), 1);
            const auto* axis = qobject_cast<QValueAxis*>(axes[0]);
            ASSERT_TRUE(axis) << k;
            EXPECT_EQ(axis->min(), c.first) << c.toEnd << " pane " << k;
            EXPECT_EQ(axis->max(), c.last) << c.toEnd << " pane " << k;
        }
    }
}

// Closing and opening the panel move panel, bar and chart together, step by step: each time
// the chart moves it sits just right of the bar, and the bar at the panel's edge.
TEST_F(Chart, PanelBarAndChartSlideTogether)
{
    ucRptCtl r;
    r.resize(1000, 460);
    r.show();
    r.ShowReportOption(dyn);
    auto* panel = r.findChild<QWidget*>(QStringLiteral("picOpt"));
    auto* chart = r.findChild<QWidget*>(QStringLiteral("ucChartFx1"));
    struct Bars {
        const char* bar;
        bool closing;
    } cases[] = {{"picV2R", true}, {"picV", false}};
    for (const Bars& c : cases) {
        auto* bar = r.findChild<QWidget*>(QLatin1String(c.bar));
        ASSERT_TRUE(panel && chart && bar);
        struct Watch : QObject {
            std::function<void()> moved;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Move)
                    moved();
                return false;
            }
        } watch;
        int steps = 0, apart = 0;
        watch.moved = [&] {
            // Only while the panel is out and the chart in sight: before and after the slide
            // the layout places them.
            if (!panel->isVisible() || chart->x() >= r.width() || panel->x() >= 0)
                return;
            ++steps;
            if (bar->x() != panel->x() + panel->width() || chart->x() != bar->x() + bar->width() + 1)
                ++apart;
        };
        chart->installEventFilter(&watch);
        if (c.closing)
            r.GoButton()->click(); // draws, then closes the full-width panel
        else
            r.OpenPanel();
        chart->removeEventFilter(&watch);
        EXPECT_GE(steps, 9) << c.bar;
        EXPECT_EQ(apart, 0) << c.bar;
        EXPECT_EQ(r.LayoutState(), c.closing ? 1 : 2);
    }
}
