#pragma once

#include <QPointF>

struct ChartModel;
struct ChartScene;

// Chart type 5: one horizontal bar per series from firstRow on, named at the left, on a value
// axis with ticks. Each bar shows the series' column 0; the scale comes from the largest sum
// of a series over all its columns.
class ChartBars {
public:
    static void DrawBarChart(ChartScene& scene);
    // The bar whose band (the bar and the gap under it) holds the point, -1 when the point
    // lies outside the bar area or past the last bar drawn.
    static int RowAt(const ChartModel& model, const QPointF& point);
};
