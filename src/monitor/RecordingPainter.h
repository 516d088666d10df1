#pragma once

#include "monitor/ChartPainter.h"
#include "monitor/TextMeasure.h"

#include <cstddef>
#include <vector>

// One primitive as a chart drew it.
struct ChartPrimitive {
    enum class Kind { Line, Polyline, Dots, Polygon, Pie, Circle, Box, Text, RotatedText };
    Kind kind = Kind::Line;
    QColor colour; // line, outline, dot or text colour
    QColor fill;   // pie and circle inside
    int width = 1; // line width or dot diameter
    QPointF a;     // line start, centre, or the text cell's top left corner
    QPointF b;     // line end
    double radius = 0;
    double start = 0;
    double end = 0;
    double degrees = 0;
    QRectF box;
    int first = 0; // points of a polyline, dots or polygon, in the painter's point store
    int count = 0;
    QString text;
    int font = -1; // a text's font, in the painter's font store
};

// Keeps what is drawn as a list of primitives: the display list that a chart surface paints
// from again at every repaint, and what tests read instead of pixels. Texts are measured
// with the real fonts, so positions match what a paint shows.
class RecordingPainter : public ChartPainter {
public:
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

    void Clear();
    const std::vector<ChartPrimitive>& Primitives() const { return m_items; }
    std::size_t Size() const { return m_items.size(); }
    std::vector<QPoint> Points(const ChartPrimitive& item) const;
    const QFont& Font(const ChartPrimitive& item) const;
    // Draws the primitives from index from on onto another painter, in their order.
    void Replay(ChartPainter& to, std::size_t from = 0) const;
    // The primitives from index from on were drawn over the others: each earlier primitive
    // of the same shape and place (whatever its colour) lies wholly under a later one and is
    // dropped. A drawing over the chart so paints as if drawn once, smoothed edges and text
    // are never painted twice, and drawing over and over does not grow the list.
    void Supersede(std::size_t from);

private:
    ChartPrimitive& Add(ChartPrimitive::Kind kind, const QColor& colour);
    std::size_t ShapeHash(const ChartPrimitive& item) const;
    bool SameShape(const ChartPrimitive& a, const ChartPrimitive& b) const;
    void AddPoints(ChartPrimitive& item, const QPoint* points, int count);
    int AddFont(const QFont& font);

    std::vector<ChartPrimitive> m_items;
    std::vector<QPoint> m_points;
    // Fonts apart from the primitives: most primitives are boxes and lines, and a font in
    // each would cost more than the primitive.
    std::vector<QFont> m_fonts;
    TextMeasure m_measure;
};
