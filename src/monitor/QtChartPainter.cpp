#include "monitor/QtChartPainter.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
int SixteenthsOfDegree(double radians) { return int(std::lround(radians * kDegreesPerRadian * 16.0)); }
} // namespace

QtChartPainter::QtChartPainter(QPainter& painter) : m_p(painter)
{
    m_p.setRenderHint(QPainter::Antialiasing, false);
}

void QtChartPainter::Smooth(bool on)
{
    if (on != m_smooth) {
        m_p.setRenderHint(QPainter::Antialiasing, on);
        m_smooth = on;
    }
}

void QtChartPainter::Line(const QPointF& from, const QPointF& to, const QColor& colour, int width)
{
    Smooth(false);
    m_p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    if (from == to)
        m_p.drawPoint(from);
    else
        m_p.drawLine(from, to);
}

void QtChartPainter::Polyline(const QPoint* points, int count, const QColor& colour)
{
    Smooth(false);
    m_p.setPen(QPen(colour, 1));
    m_p.drawPolyline(points, count);
}

QImage QtChartPainter::DotStamp(const QColor& colour, int diameter)
{
    // An odd size, so that the centre falls on a pixel's centre.
    const int size = diameter + 3 - diameter % 2;
    QImage stamp(size, size, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), diameter / 2.0, diameter / 2.0);
    return stamp;
}

void QtChartPainter::Dots(const QPoint* points, int count, const QColor& colour, int diameter)
{
    if (count <= 0 || diameter <= 0)
        return;
    if (m_stampDiameter != diameter || m_stampColour != colour.rgba()) {
        m_stamp = DotStamp(colour, diameter);
        m_stampDiameter = diameter;
        m_stampColour = colour.rgba();
    }
    const int offset = m_stamp.width() / 2;
    for (int i = 0; i < count; ++i)
        m_p.drawImage(points[i].x() - offset, points[i].y() - offset, m_stamp);
}

void QtChartPainter::Polygon(const QPoint* points, int count, const QColor& colour)
{
    Smooth(false);
    m_p.setPen(QPen(colour, 1));
    m_p.setBrush(colour);
    m_p.drawPolygon(points, count, Qt::OddEvenFill);
}

void QtChartPainter::Pie(const QPointF& centre, double radius, double start, double end, const QColor& outline,
                         const QColor& fill)
{
    Smooth(true);
    m_p.setPen(QPen(outline, 1));
    m_p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const int from = SixteenthsOfDegree(start);
    m_p.drawPie(box, from, SixteenthsOfDegree(end) - from);
}

void QtChartPainter::Circle(const QPointF& centre, double radius, const QColor& outline, const QColor& fill)
{
    Smooth(true);
    m_p.setPen(QPen(outline, 1));
    m_p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    m_p.drawEllipse(centre, radius, radius);
}

void QtChartPainter::FilledBox(const QRectF& box, const QColor& colour)
{
    Smooth(false);
    m_p.fillRect(box, colour);
}

void QtChartPainter::Text(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& colour)
{
    m_p.setFont(font);
    m_p.setPen(colour);
    m_p.drawText(QPointF(topLeft.x(), topLeft.y() + m_measure.Metrics(font).ascent()), text);
}

void QtChartPainter::RotatedText(const QPointF& topLeft, const QString& text, const QFont& font, double degrees,
                                 const QColor& colour)
{
    const QTransform base = m_p.worldTransform();
    QTransform turned = base;
    turned.translate(topLeft.x(), topLeft.y());
    turned.rotate(-degrees);
    m_p.setWorldTransform(turned);
    m_p.setFont(font);
    m_p.setPen(colour);
    m_p.drawText(QPointF(0, m_measure.Metrics(font).ascent()), text);
    m_p.setWorldTransform(base);
}

QSizeF QtChartPainter::TextSize(const QString& text, const QFont& font) { return m_measure.Size(text, font); }
