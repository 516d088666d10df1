#include "monitor/chart/ChartTimeSeries.h"

#include "monitor/ChartPainter.h"
#include "monitor/MonitorFonts.h"
#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartError.h"
#include "monitor/chart/ChartLabels.h"
#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/ChartModel.h"
#include "monitor/chart/ChartPaintRoutines.h"
#include "monitor/chart/ChartScene.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/ChartTipList.h"

#include <cmath>

using MonitorFormat::RoundToInt;

namespace {
constexpr double kWindowWidth = 1000;
}

ChartTimeSeries::Window ChartTimeSeries::FindWindow(ChartScene& scene)
{
    ChartModel& m = scene.model;
    scene.canvasBox.setWidth(kWindowWidth);
    Window w;
    // At least one column is needed: the newest one carries the time axis.
    if (m.numdata < 1)
        throw ChartError::SubscriptOutOfRange();
    const std::vector<qint64> stamps = ChartLabels::Stamps(m.dateUnit, m.colLabel, 0, m.numdata);
    const qint64 newest = stamps.back();
    const double room = kWindowWidth - scene.canvas.Painter().TextSize(m.xLabel, scene.canvasFont).width() - 10 * scene.tx;
    for (int j = m.numdata - 1; j >= 0; --j) {
        const double span = MonitorFormat::RoundHalfEven((newest - stamps[std::size_t(j)]) * m.density + m.xOrigin);
        if (room > span)
            w.firstCol = j;
    }
    w.n = m.numdata - w.firstCol;
    w.x.resize(std::size_t(w.n));
    for (int j = 0; j < w.n; ++j)
        w.x[std::size_t(j)] = RoundToInt((stamps[std::size_t(w.firstCol + j)] - stamps[std::size_t(w.firstCol)]) * m.density + m.xOrigin);
    w.marks.resize(std::size_t(m.NumItems > 0 ? m.NumItems : 0));
    for (int s = 0; s < m.NumItems; ++s)
        w.marks[std::size_t(s)] = scene.legend.RowData(s + 1);
    return w;
}

bool ChartTimeSeries::Draws(const ChartScene& scene, int series, int mark)
{
    const ChartModel& m = scene.model;
    const bool selected = scene.legend.Row() - 1 == series;
    return (m.bSelectedOnly && selected) || (m.bHighlight && selected) || (!m.bSelectedOnly && !m.bHighlight && mark == 1);
}

QColor ChartTimeSeries::BandColour(const ChartScene& scene, int series)
{
    if (scene.model.bHighlight && scene.legend.Row() - 1 == series)
        return Qt::black;
    return scene.model.ItemColor(series);
}

double ChartTimeSeries::TickStep(double maxValue)
{
    const double power = std::pow(10.0, MonitorFormat::RoundHalfEven(std::log10(maxValue)));
    double step = MonitorFormat::RoundHalfEven(power);
    // Below about 0.3 the whole number would be 0: no tick could ever pass the maximum.
    if (step <= 0)
        step = power;
    for (int i = 0; i < 3; ++i) {
        if (maxValue / step >= 4)
            break;
        step /= 2;
    }
    return step;
}

void ChartTimeSeries::DrawTimeAxis(ChartScene& scene, const Window& w, int newestX)
{
    const ChartModel& m = scene.model;
    ChartPainter& canvas = scene.canvas.Painter();
    const QColor fore = scene.canvas.ForeColor();
    const double axisY = m.yBase + 1;
    canvas.Line(QPointF(0, axisY), QPointF(newestX + 10, axisY), Qt::black);
    canvas.Text(QPointF(newestX + 10, m.yBase + 5), m.xLabel, scene.canvasFont, fore);
    scene.canvasBox.setWidth(newestX + 10 + canvas.TextSize(m.xLabel, scene.canvasFont).width() + 10);
    // Every column gets its tick, but a time label only where it clears the next newer one:
    // at the monitor's densities samples lie a few pixels apart, and labels there would run
    // into one black smear. The newest column is always labelled.
    const double labelRoom = canvas.TextSize(QStringLiteral("00:00:00"), ChartPaintRoutines::RotatedFont(scene.tx)).height() + 1;
    std::vector<char> labelled(std::size_t(w.n), 0);
    double nextLabelX = 0;
    for (int j = w.n - 1; j >= 0; --j) {
        const int x = m.ptBuf[std::size_t(j)].x();
        if (j == w.n - 1 || nextLabelX - x >= labelRoom) {
            labelled[std::size_t(j)] = 1;
            nextLabelX = x;
        }
    }
    for (int j = 0; j < w.n; ++j) {
        const int x = m.ptBuf[std::size_t(j)].x();
        canvas.Line(QPointF(x, m.yBase), QPointF(x, m.yBase + 5), Qt::black);
        const QString time = ChartLabels::TimeText(m.Label(w.firstCol + j));
        if (labelled[std::size_t(j)])
            ChartPaintRoutines::PrintRotated(canvas, x, RoundToInt(axisY), time, QStringLiteral("90"), scene.tx);
    }
}

void ChartTimeSeries::DrawLeftPanel(ChartScene& scene)
{
    const ChartModel& m = scene.model;
    scene.panel.Clear();
    ChartPainter& panel = scene.panel.Painter();
    const QColor fore = scene.panel.ForeColor();
    const double b = scene.frameLeftTwips / scene.tx;
    const double a = (scene.frameLeftTwips - 50) / scene.tx;
    panel.Line(QPointF(a, m.yBase + 1), QPointF(a, m.yTop), fore);
    panel.Line(QPointF(a, m.yBase + 1), QPointF(b, m.yBase + 1), fore);
    scene.panelFont = MonitorFonts::Arial(6);
    ChartPaintRoutines::PrintRotated(panel, 10, 2, m.chartTitle + QLatin1Char(' ') + m.yLabel, QStringLiteral("90"),
                                     scene.tx);
}

void ChartTimeSeries::DrawValueTicks(ChartScene& scene, double yScale, double gridEnd, int labels)
{
    const ChartModel& m = scene.model;
    if (!(m.maxValue > 0))
        return;
    ChartPainter& canvas = scene.canvas.Painter();
    ChartPainter& panel = scene.panel.Painter();
    const QColor fore = scene.panel.ForeColor();
    const double right = (scene.panelWidthTwips - 80) / scene.tx;
    const double step = TickStep(m.maxValue);
    double tick = step;
    for (int i = 0; i < labels; ++i) {
        const int y = RoundToInt(m.yBase - tick * yScale);
        canvas.Line(QPointF(0, y), QPointF(gridEnd, y), m.gridColor);
        const QString label = MonitorFormat::GeneralNumber(tick);
        const QSizeF size = panel.TextSize(label, scene.panelFont);
        panel.Text(QPointF(right - size.width(), y - size.height() / 2), label, scene.panelFont, fore);
        tick += step;
        if (tick > m.maxValue)
            break;
    }
}

void ChartTimeSeries::DrawStackedBands(ChartScene& scene)
{
    ChartModel& m = scene.model;
    const Window w = FindWindow(scene);
    const int n = w.n;
    const int fc = w.firstCol;

    m.maxValue = 0;
    for (int j = 0; j < n; ++j) {
        double sum = 0;
        for (int s = 0; s < m.NumItems; ++s) {
            if (w.marks[std::size_t(s)] > 0)
                sum += m.chartValues.At(s, fc + j);
            if (sum > m.maxValue)
                m.maxValue = sum;
        }
    }
    const double yScale = m.maxValue > 0 ? (m.yBase - m.yTop) / m.maxValue : 1;

    m.ptBuf.assign(std::size_t(2 * m.numdata + 2), QPoint());
    std::vector<double> cumTop(std::size_t(m.numdata + 1), 0.0);
    m.ptCount = 2 * m.numdata + 1;
    scene.tips.SetUnit(m.yLabel);
    int t = 0;

    for (int s = 0; s < m.NumItems; ++s) {
        const QString label = scene.legend.Label(s + 1);
        const int mark = w.marks[std::size_t(s)];
        const bool draw = Draws(scene, s, mark);
        for (int j = 0; j < n; ++j) {
            const double v = m.chartValues.At(s, fc + j);
            double& top = cumTop[std::size_t(j)];
            if (draw) {
                const int x = w.x[std::size_t(j)];
                m.ptBuf[std::size_t(j)] = QPoint(x, RoundToInt(m.yBase - top));
                const QPoint edge(x, RoundToInt(m.yBase - (yScale * v + top)));
                m.ptBuf[std::size_t(2 * n - 1 - j)] = edge;
                scene.tips.Place(++t, edge, label, v, m.colLabel[fc + j], v > 0);
            }
            if (mark == 1)
                top += yScale * v;
        }
        if (draw) {
            m.ptBuf[std::size_t(2 * n)] = QPoint(m.ptBuf[0].x(), RoundToInt(m.yBase - cumTop[0]));
            ChartPaintRoutines::FillBand(scene.canvas.Painter(), BandColour(scene, s), m.ptBuf, 2 * n + 1);
        }
    }
    scene.tips.Truncate(t);

    const int newestX = m.ptBuf[std::size_t(n - 1)].x();
    DrawTimeAxis(scene, w, newestX);
    DrawLeftPanel(scene);
    // The grid comes last, so its lines cross over the bands.
    DrawValueTicks(scene, yScale, newestX + 10, 5);
}

void ChartTimeSeries::DrawLines(ChartScene& scene, double pMaxValue)
{
    ChartModel& m = scene.model;
    const Window w = FindWindow(scene);
    const int n = w.n;
    const int fc = w.firstCol;

    m.maxValue = 0;
    for (int s = 0; s < m.NumItems; ++s) {
        if (w.marks[std::size_t(s)] <= 0)
            continue;
        for (int j = 0; j < n; ++j)
            m.maxValue = std::max(m.maxValue, m.chartValues.At(s, fc + j));
    }
    if (pMaxValue > 0)
        m.maxValue = pMaxValue;
    const double yScale = m.maxValue > 0 ? (m.yBase - m.yTop) / m.maxValue : 1;
    m.ptBuf.assign(std::size_t(m.numdata + 2), QPoint());

    // The grid comes first here, so the lines cross over it.
    DrawLeftPanel(scene);
    const int newestSpan = w.x.back();
    DrawValueTicks(scene, yScale, newestSpan + 10, 11);

    scene.tips.SetUnit(m.yLabel);
    int t = 0;
    for (int s = 0; s < m.NumItems; ++s) {
        if (!Draws(scene, s, w.marks[std::size_t(s)]))
            continue;
        const QString label = scene.legend.Label(s + 1);
        for (int j = 0; j < n; ++j) {
            const double v = m.chartValues.At(s, fc + j);
            const QPoint at(w.x[std::size_t(j)], RoundToInt(m.yBase - yScale * v));
            m.ptBuf[std::size_t(j)] = at;
            scene.tips.Place(++t, at, label, v, m.colLabel[fc + j], true);
        }
        ChartPaintRoutines::DrawPolyline(scene.canvas.Painter(), BandColour(scene, s), m.ptBuf, n);
    }
    scene.tips.Truncate(t);
    DrawTimeAxis(scene, w, m.ptBuf[std::size_t(n - 1)].x());
}
