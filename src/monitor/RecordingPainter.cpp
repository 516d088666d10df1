#include "monitor/RecordingPainter.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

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

std::size_t RecordingPainter::ShapeHash(const ChartPrimitive& p) const
{
    std::size_t h = qHashMulti(0, int(p.kind), p.a.x(), p.a.y(), p.b.x(), p.b.y(), p.width, p.radius, p.start, p.end,
                               p.degrees, p.text);
    h = qHashMulti(h, p.box.x(), p.box.y(), p.box.width(), p.box.height(), p.count);
    for (int i = 0; i < p.count; ++i) {
        const QPoint& at = m_points[std::size_t(p.first + i)];
        h = qHashMulti(h, at.x(), at.y());
    }
    return h;
}

bool RecordingPainter::SameShape(const ChartPrimitive& a, const ChartPrimitive& b) const
{
    if (a.kind != b.kind || a.a != b.a || a.b != b.b || a.width != b.width || a.radius != b.radius
        || a.start != b.start || a.end != b.end || a.degrees != b.degrees || a.box != b.box || a.text != b.text
        || a.count != b.count || !(Font(a) == Font(b)))
        return false;
    return std::equal(m_points.begin() + a.first, m_points.begin() + a.first + a.count, m_points.begin() + b.first);
}

void RecordingPainter::Supersede(std::size_t from)
{
    if (from == 0 || from >= m_items.size())
        return;
    std::unordered_multimap<std::size_t, std::size_t> later;
    for (std::size_t i = from; i < m_items.size(); ++i)
        later.emplace(ShapeHash(m_items[i]), i);
    std::vector<ChartPrimitive> kept;
    std::vector<QPoint> points;
    std::vector<QFont> fonts;
    kept.reserve(m_items.size());
    points.reserve(m_points.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const ChartPrimitive& item = m_items[i];
        if (i < from) {
            const auto range = later.equal_range(ShapeHash(item));
            bool covered = false;
            for (auto it = range.first; it != range.second && !covered; ++it)
                covered = SameShape(item, m_items[it->second]);
            if (covered)
                continue;
        }
        ChartPrimitive copy = item;
        copy.first = int(points.size());
        points.insert(points.end(), m_points.begin() + item.first, m_points.begin() + item.first + item.count);
        if (item.font >= 0) {
            const QFont& font = Font(item);
            if (fonts.empty() || !(fonts.back() == font))
                fonts.push_back(font);
            copy.font = int(fonts.size()) - 1;
        }
        kept.push_back(copy);
    }
    m_items.swap(kept);
    m_points.swap(points);
    m_fonts.swap(fonts);
}
