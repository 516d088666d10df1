#pragma once

#include <QPointF>

#include <vector>

struct ChartModel;
struct ChartScene;
class ChartLegend;

// Chart types 3 and 4: one pie of the newest column, or one captioned pie per column from
// left to right. A slice stands for a shown series, its share of the shown series' total;
// negative values count as 0, and a column whose total is below 0.000001 draws the empty
// ring.
class ChartPies {
public:
    static void DrawPie(ChartScene& scene);
    static void DrawPieRow(ChartScene& scene);

    struct Slices {
        double total = 0;          // of the shown series, negatives as 0
        int positive = 0;          // shown values above 0
        std::vector<double> angle; // slice s runs from angle[s] to angle[s + 1], radians
        bool Empty() const;        // nothing to share: the empty ring
    };
    static Slices SliceAngles(const ChartModel& model, const ChartLegend& legend, int column);

    struct Disc {
        QPointF centre;
        double radius = 0;
    };
    // Where the pie of column c of type 4 lies in a frame of that size in pixels.
    static Disc RowDisc(int frameWidth, int frameHeight, double tx, double ty, int column);

    // The series whose slice of type 4 lies on top at the canvas point, -1 for none; found by
    // the geometry the pies were drawn with, not by a pixel's colour.
    static int SeriesAt(const ChartModel& model, const ChartLegend& legend, int frameWidth, int frameHeight,
                        double tx, double ty, const QPointF& point, int* column);

private:
    static bool WholeCircle(double from, double to);
};
