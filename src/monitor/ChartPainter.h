#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What the monitor's charts and bars draw with, in the pixels of their surface (origin top
// left, y downwards). The charts talk only to this, so the same drawing can be painted, kept
// as a display list or checked primitive by primitive.
class ChartPainter {
public:
    virtual ~ChartPainter() = default;

    // A straight line of the width in pixels, both ends included.
    virtual void Line(const QPointF& from, const QPointF& to, const QColor& colour, int width = 1) = 0;
    // Joins the points with 1-pixel lines.
    virtual void Polyline(const QPoint* points, int count, const QColor& colour) = 0;
    // A round dot of the diameter at each point, what a wide pen sets at a point.
    virtual void Dots(const QPoint* points, int count, const QColor& colour, int diameter) = 0;
    // Filled (odd-even rule) and outlined with a 1-pixel pen, both in the colour.
    virtual void Polygon(const QPoint* points, int count, const QColor& colour) = 0;
    // A closed sector from start to end, radians counter-clockwise from 3 o'clock: the arc and
    // both radii in the outline colour, the inside in the fill colour.
    virtual void Pie(const QPointF& centre, double radius, double start, double end, const QColor& outline,
                     const QColor& fill) = 0;
    // A whole circle without radii; an invalid fill leaves the inside as it is.
    virtual void Circle(const QPointF& centre, double radius, const QColor& outline, const QColor& fill) = 0;
    // The box's area, its edges as given (a band of a gradient ends where the next begins).
    virtual void FilledBox(const QRectF& box, const QColor& colour) = 0;
    // Text whose cell has its top left corner at the point.
    virtual void Text(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& colour) = 0;
    // Text turned counter-clockwise by degrees about the top left corner of its cell: at 90 it
    // reads upwards from the point, at 270 downwards.
    virtual void RotatedText(const QPointF& topLeft, const QString& text, const QFont& font, double degrees,
                             const QColor& colour) = 0;

    // The width and the height of the text's cell in the font.
    virtual QSizeF TextSize(const QString& text, const QFont& font) = 0;
};
