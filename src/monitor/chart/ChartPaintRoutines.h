#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

#include <vector>

class ChartPainter;

// The painting routines the chart's drawings share.
class ChartPaintRoutines {
public:
    // Prints the text turned by the angle (degrees counter-clockwise as text: "90" reads
    // upwards, "270" downwards) in 7-point Arial, its cell's corner at x - h / 2, y + w + 6,
    // w and h being the text's size in that font: "90" centres the text across x and hangs it
    // 6 pixels below y.
    static void PrintRotated(ChartPainter& picture, int x, int y, const QString& text, const QString& angle,
                             double twipsPerPixel);
    // The font PrintRotated prints in: Arial, 7 points high in pixels.
    static QFont RotatedFont(double twipsPerPixel);
    // Fills the polygon of the first n points and marks each with a 2-pixel black dot.
    static void FillBand(ChartPainter& picture, const QColor& colour, const std::vector<QPoint>& points, int n);
    // Joins the first n points with 1-pixel lines and marks every end with a 4-pixel dot;
    // fewer than 2 points draw nothing.
    static void DrawPolyline(ChartPainter& picture, const QColor& colour, const std::vector<QPoint>& points, int n);
};
