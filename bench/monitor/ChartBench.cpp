// The dashboard's charts drawn offscreen, set after set: five time series of 60 samples (up
// to 12 series), a pair of pies and a 40-bar chart, each handed its data and redrawn as at a
// refresh, then painted. Beside it the same primitives drawn bare with QPainter, which is
// what the drawing itself costs. Target: the chart within 1.5 times the bare drawing, and a
// set well under a frame (16 ms).
//
//   bench_chart [sets]     (default 1000)
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "monitor/QtChartPainter.h"
#include "monitor/RecordingPainter.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/vChart.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSamples = 60;
constexpr int kVariants = 8; // data sets cycled through, so no draw repeats the one before

struct Plan {
    const char* title;
    int series;
    int type;
    double maxValue;
    int columns;
};

const Plan kCharts[] = {
    {"In-Oracle Time", 12, 1, -1, kSamples}, {"Connected", 3, 1, -1, kSamples}, {"Mem Hit Ratio", 6, 2, 100, kSamples},
    {"File I/O", 2, 1, -1, kSamples},        {"Executions", 1, 1, -1, kSamples}, {"", 12, 4, -1, 2},
    {"", 40, 5, -1, 1},
};

struct Chart {
    const Plan* plan;
    std::unique_ptr<vChart> control;
    std::vector<ChartMatrix> data;
    QVariantList labels;
    QImage canvas;
    QImage panel;
    // What the chart drew for each data set, for the bare drawing.
    std::vector<RecordingPainter> canvasDrawn;
    std::vector<RecordingPainter> panelDrawn;
};

double Value(int chart, int series, int column, int variant)
{
    const double t = column / 7.0 + series * 1.3 + variant * 0.4 + chart;
    return std::max(0.0, 50 + 40 * std::sin(t) + 10 * std::cos(3 * t)) * (series + 1);
}

void Make(Chart& c, int index)
{
    const Plan& s = *c.plan;
    c.control = std::make_unique<vChart>();
    c.control->resize(s.type == 5 ? 560 : 640, s.type == 5 ? 300 : 200);
    c.control->SetProp(s.type == 5 ? "Time(ms)" : "Time", "(ms)", "s", 1, 0, 0xFFFFFF, s.title);
    const bool legend = s.type != 5;
    if (legend)
        for (int i = 0; i < s.series; ++i)
            c.control->AddItem(QStringLiteral("Series %1").arg(i + 1),
                               OleColor::Rgb((i * 97) % 256, (i * 53 + 80) % 256, (i * 151 + 40) % 256));
    const QDateTime start(QDate(2026, 3, 2), QTime(14, 0, 0));
    for (int j = 0; j < s.columns; ++j) {
        if (s.type == 4)
            c.labels << (j == 0 ? QStringLiteral("Total Oracle Time") : QStringLiteral("Last Oracle Time"));
        else if (s.type != 5)
            c.labels << start.addSecs(qint64(j) * 10);
    }
    if (s.type == 5)
        for (int i = 0; i < s.series; ++i)
            c.labels << QStringLiteral("wait event number %1").arg(i + 1);
    for (int v = 0; v < kVariants; ++v) {
        ChartMatrix m(s.series + 1, s.columns + 1);
        for (int i = 0; i < s.series; ++i)
            for (int j = 0; j < s.columns; ++j)
                m.Set(i, j, Value(index, i, j, v));
        c.data.push_back(m);
    }
}

void Refresh(Chart& c, int variant)
{
    const Plan& s = *c.plan;
    const bool legend = s.type != 5;
    c.control->SetData(c.data[std::size_t(variant)], c.labels, s.series, s.columns, legend);
    c.control->RefreshChart(s.type, s.maxValue, 0.5);
}

QImage& Picture(QImage& image, const QSize& size)
{
    if (image.size() != size)
        image = QImage(size, QImage::Format_RGB32);
    return image;
}

// The chart's path: data, redraw into the display list, paint.
void DrawByChart(Chart& c, int variant)
{
    Refresh(c, variant);
    for (auto [surface, image] : {std::pair{c.control->Canvas(), &c.canvas}, std::pair{c.control->LeftPanel(), &c.panel}}) {
        QPainter p(&Picture(*image, surface->size().expandedTo(QSize(1, 1))));
        surface->Render(p);
    }
}

// The same primitives straight onto QPainter, the way hand-written drawing code would.
void DrawBare(QPainter& p, const RecordingPainter& drawn, const QColor& back, const QSize& size)
{
    using Kind = ChartPrimitive::Kind;
    p.fillRect(QRect(QPoint(0, 0), size), back);
    std::vector<QPoint> pts;
    for (const ChartPrimitive& item : drawn.Primitives()) {
        switch (item.kind) {
        case Kind::Line:
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(item.colour, item.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(item.a, item.b);
            break;
        case Kind::Polyline:
            pts = drawn.Points(item);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(item.colour);
            p.drawPolyline(pts.data(), int(pts.size()));
            break;
        case Kind::Polygon:
            pts = drawn.Points(item);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(item.colour);
            p.setBrush(item.colour);
            p.drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
            break;
        case Kind::Dots: {
            // Stamped, as the chart's painter does: filling each small circle costs several times more.
            pts = drawn.Points(item);
            const QImage stamp = QtChartPainter::DotStamp(item.colour, item.width);
            for (const QPoint& at : pts)
                p.drawImage(at.x() - stamp.width() / 2, at.y() - stamp.width() / 2, stamp);
            break;
        }
        case Kind::Pie:
        case Kind::Circle: {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(item.colour);
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush());
            const QRectF box(item.a.x() - item.radius, item.a.y() - item.radius, 2 * item.radius, 2 * item.radius);
            if (item.kind == Kind::Circle) {
                p.drawEllipse(box);
            } else {
                const int from = int(std::lround(item.start * 180 / M_PI * 16));
                p.drawPie(box, from, int(std::lround(item.end * 180 / M_PI * 16)) - from);
            }
            break;
        }
        case Kind::Box:
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(item.box, item.colour);
            break;
        case Kind::Text:
        case Kind::RotatedText:
            p.save();
            p.translate(item.a);
            p.rotate(-item.degrees);
            p.setFont(drawn.Font(item));
            p.setPen(item.colour);
            p.drawText(QPointF(0, QFontMetricsF(drawn.Font(item)).ascent()), item.text);
            p.restore();
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int sets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    std::vector<Chart> charts;
    for (const Plan& s : kCharts) {
        charts.push_back(Chart{&s, nullptr, {}, {}, {}, {}, {}, {}});
        Make(charts.back(), int(charts.size()));
    }
    // What each chart draws for each data set, kept for the bare drawing.
    for (Chart& c : charts) {
        for (int v = 0; v < kVariants; ++v) {
            Refresh(c, v);
            c.canvasDrawn.push_back(c.control->Canvas()->Record());
            c.panelDrawn.push_back(c.control->LeftPanel()->Record());
        }
    }
    std::size_t primitives = 0;
    for (const Chart& c : charts)
        primitives += c.canvasDrawn[0].Size() + c.panelDrawn[0].Size();

    // Warm both paths, then alternate rounds so that the machine's state weighs on both alike.
    auto chartRound = [&](int count) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i)
            for (Chart& c : charts)
                DrawByChart(c, i % kVariants);
        return t.nsecsElapsed();
    };
    auto bareRound = [&](int count) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i) {
            for (Chart& c : charts) {
                const int v = i % kVariants;
                const QSize cs = c.control->Canvas()->size().expandedTo(QSize(1, 1));
                const QSize ps = c.control->LeftPanel()->size().expandedTo(QSize(1, 1));
                {
                    QPainter p(&Picture(c.canvas, cs));
                    DrawBare(p, c.canvasDrawn[std::size_t(v)], c.control->Canvas()->BackColor(), cs);
                }
                QPainter p(&Picture(c.panel, ps));
                DrawBare(p, c.panelDrawn[std::size_t(v)], c.control->LeftPanel()->BackColor(), ps);
            }
        }
        return t.nsecsElapsed();
    };
    chartRound(std::min(sets, 20));
    bareRound(std::min(sets, 20));
    qint64 chartNs = 0, bareNs = 0;
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r) {
        const int count = sets / rounds + (r < sets % rounds ? 1 : 0);
        if (count == 0)
            continue;
        chartNs += chartRound(count);
        bareNs += bareRound(count);
    }
    const double chartMs = chartNs / 1e6 / sets;
    const double bareMs = bareNs / 1e6 / sets;
    const double ratio = chartMs / bareMs;
    std::printf("%d sets of %zu charts, %zu primitives a set\n", sets, charts.size(), primitives);
    std::printf("  chart control: %.3f ms a set (data, redraw, paint)\n", chartMs);
    std::printf("  bare QPainter: %.3f ms a set (the same primitives)\n", bareMs);
    std::printf("  ratio %.2f (target 1.5 or less: %s); a set takes %.1f%% of a 60 Hz frame\n", ratio,
                BenchVerdict::Of(ratio <= 1.5), chartMs / 16.67 * 100);
    return BenchSmoke::Exit(true, ratio <= 1.5);
}
