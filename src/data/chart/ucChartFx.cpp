#include "data/chart/ucChartFx.h"

#include "platform/Dialogs.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPolarChart>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <stdexcept>

namespace {

// Lowest and highest value of rows [first, last); the top never falls below zero.
std::pair<double, double> Span(const QVector<QVector<double>>& rows, int first, int last)
{
    double maximum = 0;
    for (int r = first; r < last; ++r)
        for (double v : rows[r])
            maximum = std::max(maximum, v);
    double minimum = maximum;
    for (int r = first; r < last; ++r)
        for (double v : rows[r])
            minimum = std::min(minimum, v);
    return {minimum, maximum};
}

// Labels on a numeric axis must differ, so each carries as many zero-width spaces as its index.
QString Tagged(const QString& label, int p)
{
    return label + QString(p, QChar(0x200B));
}

} // namespace

ucChartFx::ucChartFx(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    gScrollToEnd = true;
    m_axisFit = false;
    m_panes.push_back(NewView());
}

ucChartFx::~ucChartFx() = default;

QChartView* ucChartFx::NewView()
{
    auto* view = new QChartView(this);
    view->setRenderHint(QPainter::Antialiasing);
    // The view lets go of the chart it was made with when given another: delete it.
    QChart* initial = view->chart();
    view->setChart(new QChart);
    delete initial;
    m_layout->addWidget(view);
    return view;
}

QChart* ucChartFx::Chart(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes[pane]->chart() : nullptr;
}

double ucChartFx::ValueAt(int s, int p) const
{
    return s >= 0 && s < m_values.size() && p >= 0 && p < m_values[s].size() ? m_values[s][p] : 0.0;
}

int ucChartFx::GridCode(bool vert, bool horz)
{
    if (!vert && !horz)
        return 0;
    return vert ? 2 : 1;
}

void ucChartFx::setGallery(int code)
{
    m_gallery = code;
    Render();
}
void ucChartFx::setChart3D(bool on) { m_3d = on; }
void ucChartFx::setStacked(bool on)
{
    m_stacked = on ? -1 : 0;
    Render();
}
void ucChartFx::setPointLabels(bool on)
{
    m_pointLabels = on;
    Render();
}
void ucChartFx::setSerLegBox(bool on)
{
    m_serLegend = on;
    Render();
}
void ucChartFx::setLegendBox(bool on)
{
    m_pointLegend = on;
    Render();
}
void ucChartFx::setGrid(int code)
{
    m_grid = code;
    Render();
}

void ucChartFx::ClearChart(bool pDataOnly)
{
    m_values.clear();
    if (!pDataOnly) {
        m_names.clear();
        m_labels.clear();
        m_axisMin.clear();
        m_axisMax.clear();
        m_axisSet.clear();
    }
    Render();
}

void ucChartFx::Load(const QStringList& names, const QStringList& labels, const Values& values, int serCount,
                     int valueCount, bool withNames)
{
    if (serCount < 0 || valueCount < 0 || names.size() <= serCount || labels.size() <= valueCount)
        throw std::out_of_range("Subscript out of range");
    if (withNames) {
        m_names.clear();
        for (int s = 1; s <= serCount; ++s)
            m_names << names[s];
    }
    m_labels.clear();
    for (int p = 1; p <= valueCount; ++p)
        m_labels << labels[p];
    m_values = QVector<QVector<double>>(serCount, QVector<double>(valueCount, 0.0));
    for (int s = 1; s <= serCount; ++s) {
        if (values.size() <= s || values[s].size() <= valueCount)
            throw std::out_of_range("Subscript out of range");
        for (int p = 1; p <= valueCount; ++p)
            m_values[s - 1][p - 1] = values[s][p];
    }
}

void ucChartFx::FitAxis()
{
    const auto [minimum, maximum] = Span(m_values, 0, m_values.size());
    m_axisMax = {maximum};
    m_axisMin = {minimum};
    m_axisSet = {true};
}

void ucChartFx::Guarded(const std::function<void()>& draw)
{
    try {
        draw();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
    }
}

void ucChartFx::LinePreset(Kind kind, int gallery, int stacked, bool serLegend, int grid)
{
    m_kind = kind;
    m_3d = false;
    m_pointLegend = false;
    m_pointLabels = false;
    m_serLegend = serLegend;
    m_gallery = gallery;
    m_stacked = stacked;
    m_grid = grid;
}

void ucChartFx::ScrollStep()
{
    m_scroll = gScrollToEnd ? 10000 : 0;
}

void ucChartFx::Draw_Chart(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                           int pSerCount, int pValueCount)
{
    Guarded([&] {
        m_kind = Kind::Chart;
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount);
        m_axisSet.clear();
        if (m_axisFit)
            FitAxis();
        ScrollStep();
        Render();
    });
}

void ucChartFx::Draw_HorizontalBar(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                                   int pSerCount, int pValueCount, bool pSerLegBox, bool pPointLabels)
{
    Guarded([&] {
        m_kind = Kind::Chart;
        m_3d = true;
        m_serLegend = pSerLegBox;
        m_pointLabels = pPointLabels;
        m_gallery = HorizontalBars;
        m_stacked = 1;
        ScrollStep();
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount);
        m_axisSet.clear();
        Render();
    });
}

void ucChartFx::Draw_Pie(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                         int pSerCount, int pValueCount, bool pLegendBox, bool pPointLabels, bool pDoughnut)
{
    Guarded([&] {
        m_kind = Kind::Chart;
        m_3d = true;
        m_pointLegend = pLegendBox;
        m_pointLabels = pPointLabels;
        m_gallery = pDoughnut ? Doughnut : Pie;
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount);
        m_axisSet.clear();
        Render();
    });
}

void ucChartFx::Draw_StackedArea(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                                 int pSerCount, int pValueCount, bool pChartGrid_Vert, bool pChartGrid_Horz,
                                 bool pUpdateValueOnly)
{
    Guarded([&] {
        if (!pUpdateValueOnly) {
            LinePreset(Kind::Chart, Area, 1, true, GridCode(pChartGrid_Vert, pChartGrid_Horz));
        }
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount, !pUpdateValueOnly);
        m_axisSet.clear();
        ScrollStep();
        Render();
    });
}

void ucChartFx::Draw_StackedLines(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                                  int pSerCount, int pValueCount, bool pSerLegBox, bool pChartGrid_Vert,
                                  bool pChartGrid_Horz, bool pAxisMaxMin, bool pUpdateValueOnly)
{
    Guarded([&] {
        if (!pUpdateValueOnly) {
            LinePreset(Kind::Chart, Lines, 0, pSerLegBox, GridCode(pChartGrid_Vert, pChartGrid_Horz));
        }
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount, !pUpdateValueOnly);
        m_axisSet.clear();
        if (pAxisMaxMin)
            FitAxis();
        ScrollStep();
        Render();
    });
}

void ucChartFx::Draw_MultiPanesLines(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                                     int pSerCount, int pValueCount, bool pChartGrid_Vert, bool pChartGrid_Horz,
                                     bool pAxisMaxMin, bool pUpdateValueOnly)
{
    Guarded([&] {
        if (!pUpdateValueOnly) {
            LinePreset(Kind::Panes, Lines, 0, false, GridCode(pChartGrid_Vert, pChartGrid_Horz));
        }
        Load(pSerLang, pLegend, pValue, pSerCount, pValueCount, !pUpdateValueOnly);
        m_axisSet.clear();
        if (pAxisMaxMin) {
            // Each pane's own range, from the caller's values.
            m_axisMin.fill(0, pSerCount);
            m_axisMax.fill(0, pSerCount);
            m_axisSet.fill(true, pSerCount);
            for (int k = 0; k < pSerCount; ++k)
                std::tie(m_axisMin[k], m_axisMax[k]) = Span(m_values, k, k + 1);
        }
        ScrollStep();
        Render();
    });
}

void ucChartFx::ClickPoint(int series, int point)
{
    if (point < 0)
        return;
    emit MouseClick(m_labels.value(point), m_names.value(series), point, series);
}

void ucChartFx::Connect(QObject* series, int seriesIndex)
{
    const auto clicked = [this, seriesIndex](const QPointF& p) { ClickPoint(seriesIndex, int(std::lround(p.x()))); };
    const auto hovered = [this, seriesIndex](const QPointF& p, bool on) {
        const int point = int(std::lround(p.x()));
        if (on && point >= 0)
            emit HighLighted(m_labels.value(point), m_names.value(seriesIndex), point, seriesIndex);
    };
    // An area takes the clicks on its filling, not its edge line.
    if (auto* area = qobject_cast<QAreaSeries*>(series)) {
        connect(area, &QAreaSeries::clicked, this, clicked);
        connect(area, &QAreaSeries::hovered, this, hovered);
    } else if (auto* xy = qobject_cast<QXYSeries*>(series)) {
        connect(xy, &QXYSeries::clicked, this, clicked);
        connect(xy, &QXYSeries::hovered, this, hovered);
    }
}

void ucChartFx::Render()
{
    if (m_kind == Kind::Panes) {
        RenderPanes();
        return;
    }
    while (m_panes.size() > 1)
        delete m_panes.takeLast();
    const bool radar = m_gallery == Radar;
    // A fresh chart each time: axes removed from a chart that was drawn at another size
    // leave their labels and grid lines behind.
    QChart* old = m_panes[0]->chart();
    QChart* chart = radar ? new QPolarChart : new QChart;
    m_panes[0]->setChart(chart);
    delete old;
    const int S = m_values.size();
    const int P = m_labels.size();
    if (S == 0 || P == 0) {
        chart->legend()->setVisible(false);
        return;
    }
    const bool stacked = m_stacked != 0;
    const bool horzGrid = m_grid == 1 || m_grid == 3;
    const bool vertGrid = m_grid == 2 || m_grid == 3;
    auto categories = [&]() {
        auto* axis = new QBarCategoryAxis;
        axis->append(m_labels);
        axis->setGridLineVisible(vertGrid);
        if (P > kVisiblePoints) {
            const auto [first, last] = PointWindow(P);
            axis->setRange(m_labels[first], m_labels[last]);
        }
        return axis;
    };
    auto valueAxis = [&]() {
        auto* axis = new QValueAxis;
        axis->setGridLineVisible(horzGrid);
        if (AxisFitted(0) && m_axisMax[0] > m_axisMin[0])
            axis->setRange(m_axisMin[0], m_axisMax[0]);
        return axis;
    };
    auto barSet = [&](int s) {
        auto* set = new QBarSet(m_names.value(s));
        for (int p = 0; p < P; ++p)
            *set << m_values[s][p];
        connect(set, &QBarSet::clicked, this, [this, s](int p) { ClickPoint(s, p); });
        connect(set, &QBarSet::hovered, this, [this, s](bool on, int p) {
            if (on)
                emit HighLighted(m_labels.value(p), m_names.value(s), p, s);
        });
        return set;
    };
    chart->legend()->setVisible(m_gallery == Pie || m_gallery == Doughnut ? m_pointLegend : m_serLegend);
    switch (m_gallery) {
    case Bars:
    case HorizontalBars:
    case Pyramid: {
        const bool horizontal = m_gallery != Bars;
        // No pyramid in the chart library: horizontal stacked bars show the same shares.
        const bool stack = stacked || m_gallery == Pyramid;
        QAbstractBarSeries* series = nullptr;
        if (horizontal)
            series = stack ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                           : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
        else
            series = stack ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                           : static_cast<QAbstractBarSeries*>(new QBarSeries);
        for (int s = 0; s < S; ++s)
            series->append(barSet(s));
        series->setLabelsVisible(m_pointLabels);
        chart->addSeries(series);
        QBarCategoryAxis* cat = categories();
        QValueAxis* val = valueAxis();
        chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(cat);
        series->attachAxis(val);
        cat->setGridLineVisible(horizontal ? horzGrid : vertGrid);
        val->setGridLineVisible(horizontal ? vertGrid : horzGrid);
        break;
    }
    case Pie:
    case Doughnut: {
        // One pie per series, side by side.
        for (int s = 0; s < S; ++s) {
            auto* pie = new QPieSeries;
            pie->setName(m_names.value(s));
            for (int p = 0; p < P; ++p) {
                QPieSlice* slice = pie->append(m_labels[p], std::max(0.0, m_values[s][p]));
                slice->setLabelVisible(m_pointLabels);
                connect(slice, &QPieSlice::clicked, this, [this, s, p] { ClickPoint(s, p); });
                connect(slice, &QPieSlice::hovered, this, [this, s, p](bool on) {
                    if (on)
                        emit HighLighted(m_labels.value(p), m_names.value(s), p, s);
                });
            }
            if (m_gallery == Doughnut)
                pie->setHoleSize(0.35);
            pie->setPieSize(0.8 / S + 0.1);
            pie->setHorizontalPosition((s + 0.5) / S);
            chart->addSeries(pie);
            // The pies share their slices' names: the legend lists them once, beside the pies.
            if (s > 0)
                for (QLegendMarker* m : chart->legend()->markers(pie))
                    m->setVisible(false);
        }
        chart->legend()->setAlignment(Qt::AlignRight);
        break;
    }
    default: {
        // Lines, step lines, areas and radar draw on a numeric point axis labelled by point.
        QAbstractAxis* xAxis = nullptr;
        if (radar) {
            auto* angular = new QCategoryAxis;
            angular->setRange(0, P);
            angular->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            for (int p = 0; p < P; ++p)
                angular->append(Tagged(m_labels[p], p), p);
            xAxis = angular;
            static_cast<QPolarChart*>(chart)->addAxis(angular, QPolarChart::PolarOrientationAngular);
        } else {
            auto* axis = new QCategoryAxis;
            axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            for (int p = 0; p < P; ++p)
                axis->append(Tagged(m_labels[p], p), p);
            const auto [first, last] = PointWindow(P);
            axis->setRange(first, last);
            axis->setGridLineVisible(vertGrid);
            xAxis = axis;
            chart->addAxis(axis, Qt::AlignBottom);
        }
        QValueAxis* val = valueAxis();
        if (radar)
            static_cast<QPolarChart*>(chart)->addAxis(val, QPolarChart::PolarOrientationRadial);
        else
            chart->addAxis(val, Qt::AlignLeft);
        QVector<double> below(P, 0.0);
        double top = 0;
        for (int s = 0; s < S; ++s) {
            auto* upper = new QLineSeries;
            upper->setName(m_names.value(s));
            QVector<double> level(P);
            for (int p = 0; p < P; ++p) {
                level[p] = (stacked && m_gallery == Area ? below[p] : 0.0) + m_values[s][p];
                top = std::max(top, level[p]);
                if (m_gallery == Step && p > 0)
                    upper->append(p, level[p - 1]);
                upper->append(p, level[p]);
            }
            if (radar && P > 0)
                upper->append(P, level[0]);
            upper->setPointLabelsVisible(m_pointLabels);
            upper->setPointLabelsFormat(QStringLiteral("@yPoint"));
            QAbstractSeries* shown = upper;
            if (m_gallery == Area) {
                auto* lower = new QLineSeries;
                for (int p = 0; p < P; ++p)
                    lower->append(p, stacked ? below[p] : 0.0);
                auto* area = new QAreaSeries(upper, lower);
                // The area does not own its edges; they go with it.
                upper->setParent(area);
                lower->setParent(area);
                area->setName(m_names.value(s));
                area->setPointLabelsVisible(m_pointLabels);
                shown = area;
                if (stacked)
                    below = level;
            }
            chart->addSeries(shown);
            shown->attachAxis(xAxis);
            shown->attachAxis(val);
            Connect(shown, s);
        }
        if (!AxisFitted(0) && stacked && m_gallery == Area)
            val->setRange(0, top > 0 ? top : 1);
        break;
    }
    }
}

std::pair<int, int> ucChartFx::PointWindow(int P) const
{
    if (P <= kVisiblePoints)
        return {0, qMax(1, P - 1)};
    const int first = m_scroll >= 10000 ? P - kVisiblePoints : 0;
    return {first, first + kVisiblePoints - 1};
}

void ucChartFx::RenderPanes()
{
    const int S = m_values.size();
    const int P = m_labels.size();
    while (m_panes.size() < qMax(1, S))
        m_panes.push_back(NewView());
    while (m_panes.size() > qMax(1, S))
        delete m_panes.takeLast();
    for (int k = 0; k < m_panes.size(); ++k) {
        QChart* old = m_panes[k]->chart();
        auto* chart = new QChart;
        m_panes[k]->setChart(chart);
        delete old;
        chart->legend()->setVisible(false);
        if (k >= S || P == 0)
            continue;
        chart->setTitle(m_names.value(k));
        auto* series = new QLineSeries;
        series->setName(m_names.value(k));
        for (int p = 0; p < P; ++p)
            series->append(p, m_values[k][p]);
        chart->addSeries(series);
        auto* axis = new QCategoryAxis;
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The panes share one point axis: only the last pane labels it.
        for (int p = 0; p < P; ++p)
            axis->append(k == S - 1 ? Tagged(m_labels[p], p) : QString(p + 1, QChar(0x200B)), p);
        // Every pane shows the same stretch of points, so they stay stacked over one another.
        const auto [first, last] = PointWindow(P);
        axis->setRange(first, last);
        axis->setGridLineVisible(m_grid == 2 || m_grid == 3);
        auto* val = new QValueAxis;
        val->setGridLineVisible(m_grid == 1 || m_grid == 3);
        if (AxisFitted(k) && m_axisMax[k] > m_axisMin[k])
            val->setRange(m_axisMin[k], m_axisMax[k]);
        chart->addAxis(axis, Qt::AlignBottom);
        chart->addAxis(val, Qt::AlignLeft);
        series->attachAxis(axis);
        series->attachAxis(val);
        Connect(series, k);
    }
}
