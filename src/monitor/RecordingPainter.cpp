#include "monitor/RecordingPainter.h"

ChartPrimitive& RecordingPainter::Add(ChartPrimitive::Kind kind, const QColor& colour)
{
    m_items.emplace_back();
    ChartPrimitive& item = m_items.back();
    item.kind = kind;
    item.colour = colour;
    return item;
}

void RecordingPainter::AddPoints(ChartPrimitive& item, const QPoint* points, int count)
{
    item.first = int(m_points.size());
    item.count = count;
    m_points.insert(m_points.end(), points, points + count);
}

int RecordingPainter::AddFont(const QFont& font)
{
    if (m_fonts.empty() || !(m_fonts.back() == font))
        m_fonts.push_back(font);
    return int(m_fonts.size()) - 1;
}

const QFont& RecordingPainter::Font(const ChartPrimitive& item) const
{
    static const QFont none;
    return item.font >= 0 && std::size_t(item.font) < m_fonts.size() ? m_fonts[std::size_t(item.font)] : none;
}

void RecordingPainter::Line(const QPointF& from, const QPointF& to, const QColor& colour, int width)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::Line, colour);
    item.a = from;
    item.b = to;
    item.width = width;
}

void RecordingPainter::Polyline(const QPoint* points, int count, const QColor& colour)
{
    AddPoints(Add(ChartPrimitive::Kind::Polyline, colour), points, count);
}

void RecordingPainter::Dots(const QPoint* points, int count, const QColor& colour, int diameter)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::Dots, colour);
    item.width = diameter;
    AddPoints(item, points, count);
}

void RecordingPainter::Polygon(const QPoint* points, int count, const QColor& colour)
{
    AddPoints(Add(ChartPrimitive::Kind::Polygon, colour), points, count);
}

void RecordingPainter::Pie(const QPointF& centre, double radius, double start, double end, const QColor& outline,
                           const QColor& fill)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::Pie, outline);
    item.a = centre;
    item.radius = radius;
    item.start = start;
    item.end = end;
    item.fill = fill;
}

void RecordingPainter::Circle(const QPointF& centre, double radius, const QColor& outline, const QColor& fill)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::Circle, outline);
    item.a = centre;
    item.radius = radius;
    item.fill = fill;
}

void RecordingPainter::FilledBox(const QRectF& box, const QColor& colour)
{
    Add(ChartPrimitive::Kind::Box, colour).box = box;
}

void RecordingPainter::Text(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& colour)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::Text, colour);
    item.a = topLeft;
    item.text = text;
    item.font = AddFont(font);
}

void RecordingPainter::RotatedText(const QPointF& topLeft, const QString& text, const QFont& font, double degrees,
                                   const QColor& colour)
{
    ChartPrimitive& item = Add(ChartPrimitive::Kind::RotatedText, colour);
    item.a = topLeft;
    item.text = text;
    item.font = AddFont(font);
    item.degrees = degrees;
}

QSizeF RecordingPainter::TextSize(const QString& text, const QFont& font) { return m_measure.Size(text, font); }

void RecordingPainter::Clear()
{
    m_items.clear();
    m_points.clear();
    m_fonts.clear();
}

std::vector<QPoint> RecordingPainter::Points(const ChartPrimitive& item) const
{
    return std::vector<QPoint>(m_points.begin() + item.first, m_points.begin() + item.first + item.count);
}

void RecordingPainter::Replay(ChartPainter& to, std::size_t from) const
{
    using Kind = ChartPrimitive::Kind;
    for (std::size_t i = from; i < m_items.size(); ++i) {
        const ChartPrimitive& p = m_items[i];
        const QPoint* pts = m_points.data() + p.first;
        switch (p.kind) {
        case Kind::Line: to.Line(p.a, p.b, p.colour, p.width); break;
        case Kind::Polyline: to.Polyline(pts, p.count, p.colour); break;
        case Kind::Dots: to.Dots(pts, p.count, p.colour, p.width); break;
        case Kind::Polygon: to.Polygon(pts, p.count, p.colour); break;
        case Kind::Pie: to.Pie(p.a, p.radius, p.start, p.end, p.colour, p.fill); break;
        case Kind::Circle: to.Circle(p.a, p.radius, p.colour, p.fill); break;
        case Kind::Box: to.FilledBox(p.box, p.colour); break;
        case Kind::Text: to.Text(p.a, p.text, Font(p), p.colour); break;
        case Kind::RotatedText: to.RotatedText(p.a, p.text, Font(p), p.degrees, p.colour); break;
        }
    }
}
