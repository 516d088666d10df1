#pragma once

#include <functional>
#include <utility>

#include <QStringList>
#include <QVector>
#include <QWidget>

class QChart;
class QChartView;
class QVBoxLayout;

// Draws whole charts from arrays: names of series and labels of points from element 1,
// values indexed (series, point) from 1; the chart keeps its own copy. Series s of the
// arrays is the chart's series s - 1 and point p its point p - 1; clicks report these.
class ucChartFx : public QWidget {
    Q_OBJECT
public:
    using Values = QVector<QVector<double>>;

    // Gallery codes.
    enum { Lines = 1, Bars = 2, Area = 3, Pie = 5, Step = 8, Radar = 11, Doughnut = 13, Pyramid = 14, HorizontalBars = 20 };

    explicit ucChartFx(QWidget* parent = nullptr);
    ~ucChartFx() override;

    // After drawing, the point axis shows its end (true) or its start.
    bool gScrollToEnd = true;

    void ClearChart(bool pDataOnly = false);
    void Draw_Chart(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue, int pSerCount,
                    int pValueCount);
    void Draw_HorizontalBar(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                            int pSerCount, int pValueCount, bool pSerLegBox = false, bool pPointLabels = false);
    void Draw_Pie(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue, int pSerCount,
                  int pValueCount, bool pLegendBox = true, bool pPointLabels = false, bool pDoughnut = true);
    void Draw_StackedArea(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue, int pSerCount,
                          int pValueCount, bool pChartGrid_Vert = true, bool pChartGrid_Horz = false,
                          bool pUpdateValueOnly = false);
    void Draw_StackedLines(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue, int pSerCount,
                           int pValueCount, bool pSerLegBox = true, bool pChartGrid_Vert = true,
                           bool pChartGrid_Horz = false, bool pAxisMaxMin = true, bool pUpdateValueOnly = false);
    void Draw_MultiPanesLines(const QStringList& pSerLang, const QStringList& pLegend, const Values& pValue,
                              int pSerCount, int pValueCount, bool pChartGrid_Vert = true, bool pChartGrid_Horz = false,
                              bool pAxisMaxMin = true, bool pUpdateValueOnly = false);

    int Gallery() const { return m_gallery; }
    void setGallery(int code);
    // Drawn flat: the flag is kept and reads back.
    bool Chart3D() const { return m_3d; }
    void setChart3D(bool on);
    bool Stacked() const { return m_stacked != 0; }
    void setStacked(bool on);
    bool PointLabels() const { return m_pointLabels; }
    void setPointLabels(bool on);
    bool AxisMaxMin() const { return m_axisFit; }
    void setAxisMaxMin(bool on) { m_axisFit = on; }
    bool SerLegBox() const { return m_serLegend; }
    void setSerLegBox(bool on);
    bool LegendBox() const { return m_pointLegend; }
    void setLegendBox(bool on);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int Grid() const { return m_grid; }
    void setGrid(int code);

    // What the chart holds, 0-based, for the hosts and tests.
    int SeriesCount() const { return m_names.size(); }
    int PointCount() const { return m_labels.size(); }
    QString SeriesName(int s) const { return m_names.value(s); }
    QString PointLabel(int p) const { return m_labels.value(p); }
    double ValueAt(int s, int p) const;
    // The value axis's range (of pane k for the panes chart).
    double AxisMin(int k = 0) const { return m_axisMin.value(k); }
    double AxisMax(int k = 0) const { return m_axisMax.value(k); }
    bool AxisFitted(int k = 0) const { return k < m_axisSet.size() && m_axisSet[k]; }
    // 10000 at the end of the point axis, 0 at its start.
    int ScrollPosition() const { return m_scroll; }
    int PaneCount() const { return m_panes.size(); }
    QChart* Chart(int pane = 0) const;
    // Reports a click on a point, as the chart does.
    void ClickPoint(int series, int point);

    // Points shown at once on the point axis; more scroll.
    static constexpr int kVisiblePoints = 60;

signals:
    void MouseClick(const QString& Legend, const QString& Series, int LegendIdx, int SeriesIdx);
    void HighLighted(const QString& Legend, const QString& Series, int LegendIdx, int SeriesIdx);

private:
    enum class Kind { Chart, Panes };
    void Load(const QStringList& names, const QStringList& labels, const Values& values, int serCount, int valueCount,
              bool withNames = true);
    void FitAxis();
    // Draws, or shows why the caller's arrays could not be drawn.
    void Guarded(const std::function<void()>& draw);
    void LinePreset(Kind kind, int gallery, int stacked, bool serLegend, int grid);
    void ScrollStep();
    void Render();
    void RenderPanes();
    // The first and last point the point axis shows over P points: the last 60 when scrolled
    // to the end, else the first 60; all of them when they fit.
    std::pair<int, int> PointWindow(int P) const;
    void Connect(QObject* series, int seriesIndex);
    static int GridCode(bool vert, bool horz);
    QChartView* NewView();

    QVBoxLayout* m_layout = nullptr;
    QVector<QChartView*> m_panes;
    QStringList m_names;
    QStringList m_labels;
    QVector<QVector<double>> m_values; // [series][point], 0-based
    int m_gallery = Lines;
    bool m_3d = false;
    qint32 m_stacked = 0;
    bool m_pointLabels = false;
    bool m_axisFit = false;
    bool m_serLegend = true;
    bool m_pointLegend = false;
    int m_grid = 0;
    int m_scroll = 0;
    Kind m_kind = Kind::Chart;
    QVector<double> m_axisMin, m_axisMax;
    QVector<bool> m_axisSet;
};
