#pragma once

#include <QString>

#include <vector>

struct ChartScene;

// Chart types 1 and 2: stacked filled bands and lines over a time axis, with the value axis
// in the left panel and a hover tip at every drawn point. Only the newest samples whose time
// span fits into a 1000-pixel window are drawn.
class ChartTimeSeries {
public:
    static void DrawStackedBands(ChartScene& scene);
    // pMaxValue above 0 fixes the top of the scale.
    static void DrawLines(ChartScene& scene, double pMaxValue);

    // The distance between value ticks for the maximum: the power of ten nearest to it, halved
    // up to three times while fewer than four steps fill the maximum.
    static double TickStep(double maxValue);

private:
    struct Window {
        int firstCol = 0;          // the oldest column drawn
        int n = 0;                 // columns drawn
        std::vector<int> x;        // x of each drawn column
        std::vector<int> marks;    // each series' display mark
    };
    static Window FindWindow(ChartScene& scene);
    static bool Draws(const ChartScene& scene, int series, int mark);
    static QColor BandColour(const ChartScene& scene, int series);
    static void DrawTimeAxis(ChartScene& scene, const Window& w, int newestX);
    static void DrawLeftPanel(ChartScene& scene);
    static void DrawValueTicks(ChartScene& scene, double yScale, double gridEnd, int labels);
};
