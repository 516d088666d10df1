#include "monitor/chart/ChartPies.h"

#include "monitor/ChartPainter.h"
#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartLabels.h"
#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/ChartModel.h"
#include "monitor/chart/ChartScene.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/ChartTipList.h"

#include <cmath>

namespace {
constexpr double kHalfTurn = 3.14159265;
constexpr double kStartOffset = 0.000001;
constexpr double kAngleLimit = 6.2831853;
constexpr double kClamp = 6.2831843;
constexpr double kFrameShare = 0.95;
constexpr double kRowRadius = 0.8;
constexpr double kRowSpacing = 1.1;
constexpr double kFullCircleTolerance = 0.01;
} // namespace

bool ChartPies::Slices::Empty() const { return total < kStartOffset; }

bool ChartPies::WholeCircle(double from, double to) { return std::abs(std::abs(to - from) - kAngleLimit) <= kFullCircleTolerance; }

ChartPies::Slices ChartPies::SliceAngles(const ChartModel& model, const ChartLegend& legend, int column)
{
    Slices out;
    const int items = model.NumItems > 0 ? model.NumItems : 0;
    out.angle.assign(std::size_t(items + 1), 0.0);
    std::vector<double> shown(std::size_t(items), -1.0); // -1: hidden
    for (int s = 0; s < items; ++s) {
        if (legend.RowData(s + 1) != 1)
            continue;
        const double v = std::max(0.0, model.chartValues.At(s, column));
        shown[std::size_t(s)] = v;
        out.total += v;
        if (v > 0)
            ++out.positive;
    }
    if (out.Empty())
        return out;
    out.angle[0] = 2 * kHalfTurn * (kStartOffset / out.total);
    double running = kStartOffset;
    for (int s = 0; s < items; ++s) {
        if (shown[std::size_t(s)] >= 0)
            running += shown[std::size_t(s)];
        double a = 2 * kHalfTurn * (running / out.total);
        if (a > kAngleLimit)
            a = kClamp;
        out.angle[std::size_t(s + 1)] = a;
    }
    return out;
}

void ChartPies::DrawPie(ChartScene& scene)
{
    ChartModel& m = scene.model;
    ChartPainter& canvas = scene.canvas.Painter();
    scene.tips.Clear();
    scene.canvasBox = QRectF(0, 0, scene.frameWidth, scene.frameHeight);
    const Slices sl = SliceAngles(m, scene.legend, m.numdata - 1);
    const double wt = scene.frameWidth * scene.tx;
    const double ht = scene.frameHeight * scene.ty;
    const QPointF centre(wt * kFrameShare / 2 / scene.tx, ht * kFrameShare / 2 / scene.ty);
    const double r = MonitorFormat::RoundHalfEven(wt > ht ? ht * kFrameShare / 2 / scene.ty : wt * kFrameShare / 2 / scene.tx);
    if (sl.Empty()) {
        // The outline alone: a fill left from an earlier draw would read as one series' whole pie.
        canvas.Circle(centre, r, Qt::black, QColor());
        return;
    }
    for (int s = 0; s < m.NumItems; ++s) {
        const double from = sl.angle[std::size_t(s)];
        const double to = sl.angle[std::size_t(s + 1)];
        if (scene.legend.RowData(s + 1) != 1 || from == to)
            continue;
        const QColor colour = m.ItemColor(s);
        if (sl.positive == 1)
            canvas.Circle(centre, r, colour, colour);
        else
            canvas.Pie(centre, r, from, to, colour, colour);
    }
}

ChartPies::Disc ChartPies::RowDisc(int frameWidth, int frameHeight, double tx, double ty, int column)
{
    const double a = frameWidth * tx * kFrameShare / 2;
    const double b = frameHeight * ty * kFrameShare / 2;
    Disc d;
    d.radius = MonitorFormat::RoundHalfEven(a > b ? b / ty * kRowRadius : a / tx * kRowRadius);
    d.centre = QPointF((2 * column + 1) * (d.radius * kRowSpacing), d.radius + 5);
    return d;
}

void ChartPies::DrawPieRow(ChartScene& scene)
{
    ChartModel& m = scene.model;
    ChartPainter& canvas = scene.canvas.Painter();
    const QColor fore = scene.canvas.ForeColor();
    // Column 0 is drawn even without data; its caption then fails, as there is none.
    int c = 0;
    do {
        scene.tips.Clear();
        m.pieRight.resize(std::size_t(m.numdata + 1), 0);
        const Slices sl = SliceAngles(m, scene.legend, c);
        const Disc d = RowDisc(scene.frameWidth, scene.frameHeight, scene.tx, scene.ty, c);
        const double right = d.centre.x() + d.radius + 5;
        scene.canvasBox = QRectF(0, 0, right, scene.frameHeight);
        if (sl.Empty()) {
            canvas.Circle(d.centre, d.radius, Qt::black, scene.canvas.BackColor());
        } else {
            for (int s = 0; s < m.NumItems; ++s) {
                const double from = sl.angle[std::size_t(s)];
                const double to = sl.angle[std::size_t(s + 1)];
                if (scene.legend.RowData(s + 1) != 1 || from == to)
                    continue;
                if (sl.positive == 1) {
                    const QColor colour = m.ItemColor(s);
                    canvas.Circle(d.centre, d.radius, colour, colour);
                    continue;
                }
                const QColor colour = m.bHighlight && scene.legend.Row() - 1 == s ? QColor(Qt::black) : m.ItemColor(s);
                if (WholeCircle(from, to))
                    canvas.Circle(d.centre, d.radius, colour, colour);
                else
                    canvas.Pie(d.centre, d.radius, from, to, colour, colour);
            }
        }
        const QString caption = ChartLabels::Text(m.Label(c));
        const double w = canvas.TextSize(caption, scene.canvasFont).width();
        canvas.Text(QPointF(d.centre.x() - w / 2, d.centre.y() + d.radius + 5), caption, scene.canvasFont, fore);
        scene.canvasBox.setWidth(right);
        m.pieRight[std::size_t(c)] = MonitorFormat::RoundToInt(right);
    } while (++c < m.numdata);
}

int ChartPies::SeriesAt(const ChartModel& model, const ChartLegend& legend, int frameWidth, int frameHeight,
                        double tx, double ty, const QPointF& point, int* column)
{
    if (model.numdata < 1)
        return -1;
    int k = model.numdata - 1;
    for (int c = 0; c < model.numdata && std::size_t(c) < model.pieRight.size(); ++c) {
        if (point.x() < model.pieRight[std::size_t(c)]) {
            k = c;
            break;
        }
    }
    if (column)
        *column = k;
    const Slices sl = SliceAngles(model, legend, k);
    if (sl.Empty())
        return -1;
    const Disc d = RowDisc(frameWidth, frameHeight, tx, ty, k);
    const double dx = point.x() - d.centre.x();
    const double dy = d.centre.y() - point.y(); // angles run counter-clockwise, y grows downwards
    if (dx * dx + dy * dy > d.radius * d.radius)
        return -1;
    double at = std::atan2(dy, dx);
    if (at < 0)
        at += 2 * 3.14159265358979323846;
    // Slices are drawn in legend order, so the last one that holds the point lies on top.
    int found = -1;
    for (int s = 0; s < model.NumItems; ++s) {
        const double from = sl.angle[std::size_t(s)];
        const double to = sl.angle[std::size_t(s + 1)];
        if (legend.RowData(s + 1) != 1 || from == to)
            continue;
        if (sl.positive == 1 || WholeCircle(from, to) || (at >= std::min(from, to) && at <= std::max(from, to)))
            found = s;
    }
    return found;
}
