#pragma once

#include "monitor/ChartPainter.h"
#include "monitor/TextMeasure.h"

#include <QImage>

class QPainter;

// Paints the primitives with a QPainter. Lines, polygons and boxes are drawn without
// smoothing, so bands that share an edge leave no seam; circles, sectors and dots are
// smoothed.
class QtChartPainter : public ChartPainter {
public:
    explicit QtChartPainter(QPainter& painter);

    void Line(const QPointF& from, const QPointF& to, const QColor& colour, int width = 1) override;
    void Polyline(const QPoint* points, int count, const QColor& colour) override;
    void Dots(const QPoint* points, int count, const QColor& colour, int diameter) override;
    void Polygon(const QPoint* points, int count, const QColor& colour) override;
    void Pie(const QPointF& centre, double radius, double start, double end, const QColor& outline,
             const QColor& fill) override;
    void Circle(const QPointF& centre, double radius, const QColor& outline, const QColor& fill) override;
    void FilledBox(const QRectF& box, const QColor& colour) override;
    void Text(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& colour) override;
    void RotatedText(const QPointF& topLeft, const QString& text, const QFont& font, double degrees,
                     const QColor& colour) override;
    QSizeF TextSize(const QString& text, const QFont& font) override;

    // A smoothed dot of the diameter, centred on a pixel's centre, as a picture to stamp:
    // a chart sets a dot at every point of every series, and stamping costs a fraction of
    // filling each circle.
    static QImage DotStamp(const QColor& colour, int diameter);

private:
    void Smooth(bool on);

    QPainter& m_p;
    TextMeasure m_measure;
    bool m_smooth = false;
    QImage m_stamp;
    QRgb m_stampColour = 0;
    int m_stampDiameter = -1;
};
