#include "monitor/dashboard/MeterModel.h"

#include "monitor/ChartPainter.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159;

double Clamp(double v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// The dial measures from its left end; the painter from 3 o'clock, counter-clockwise.
double PainterAngle(double betaRadians) { return kPi - betaRadians; }

QFont Arial(int points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return f;
}

QString Plain(double v)
{
    QString text = QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QPointF Scaled(const QPoint& p, double s) { return QPointF(p.x() * s, p.y() * s); }

} // namespace

int MeterModel::Round(double v) { return int(std::nearbyint(v)); }

MeterModel::Geometry MeterModel::Layout(int w, int h)
{
    Geometry g;
    g.r = Round(w * 0.75 / 2);
    g.cx = Round(w / 2.0);
    g.cy = Round(g.r + (h - g.r) / 2.0);
    return g;
}

QPoint MeterModel::PointAt(const Geometry& g, double rho, double betaDegrees)
{
    const double b = betaDegrees * kPi / 180;
    return QPoint(int(g.cx - rho * std::cos(b)), int(g.cy - rho * std::sin(b)));
}

MeterModel::Scheme MeterModel::SchemeOf(int scheme)
{
    static const Scheme kSchemes[] = {
        {QColor(0, 128, 0), QColor(96, 170, 96), QColor(192, 255, 192)},
        {QColor(0, 0, 192), QColor(120, 156, 232), QColor(187, 206, 255)},
        {QColor(192, 0, 0), QColor(255, 128, 128), QColor(255, 192, 192)},
        {QColor(128, 64, 0), QColor(221, 160, 96), QColor(255, 224, 192)},
        {QColor(128, 0, 128), QColor(221, 112, 221), QColor(255, 192, 255)},
    };
    return kSchemes[scheme < 0 || scheme > 4 ? 0 : scheme];
}

QColor MeterModel::HubShade(int scheme, double f)
{
    const int full = std::min(255, Round(f));
    const int half = std::min(255, Round(f / 2));
    switch (scheme) {
    case 1: return QColor(0, 0, full);
    case 2: return QColor(full, 0, 0);
    case 3: return QColor(full, half, 0);
    case 4: return QColor(full, 0, full);
    }
    return QColor(0, full, 0);
}

void MeterModel::Refresh(double pCur, double pAvg, int pCase)
{
    if (pCase == 0) {
        pCur = Clamp(pCur);
        pAvg = Clamp(pAvg);
        m_last = pCur;
        m_total = Round(pAvg);
        if (pAvg < m_min)
            m_min = pAvg;
        if (pAvg > m_max)
            m_max = Round(pAvg);
        m_alert = m_last <= m_alertMax && m_last >= m_alertMin;
    } else if (pCase == 3) {
        m_last = 50;
        m_total = 50;
        m_max = -1;
        m_min = 101;
    }
    m_case = pCase;
}

void MeterModel::Resize()
{
    m_min = 100;
    m_max = 0;
}

bool MeterModel::BandShown() const
{
    if (m_case != 0 && m_case != 4)
        return false;
    // After a reset the minimum lies above the maximum: there is no range to show yet.
    if (m_max - m_min < 0.5)
        return false;
    return 1.8 * m_max != 1.8 * m_min;
}

void MeterModel::Draw(ChartPainter& p, int w, int h, double s) const
{
    if (m_case < 0 || m_case > 4)
        return;
    const Geometry g = Layout(w, h);
    const Scheme c = SchemeOf(m_scheme);
    const QPointF centre(g.cx * s, g.cy * s);
    p.Pie(centre, g.r * s, 0, kPi, c.face, c.face);
    if (BandShown()) {
        const double low = PainterAngle(1.8 * m_max * kPi / 180);
        const double high = PainterAngle(1.8 * m_min * kPi / 180);
        p.Pie(centre, 2.0 * g.r / 3 * s, low <= 0 ? -0.000001 : low, high, c.band, c.band);
    }
    DrawScale(p, g, s);
    if (m_case == 0 || m_case == 3 || m_case == 4)
        DrawNeedles(p, g, s);
    DrawHub(p, g, s);
    DrawText(p, m_title, g.cx, g.cy + 20, 8, s);
    if (m_case == 1)
        DrawText(p, QStringLiteral("INVALID"), g.cx, g.cy - g.r / 2, 8, s);
    if (LampShown()) {
        const double e = g.r / 8.0;
        const QPointF lamp((g.cx - g.r - 20) * s, (g.cy - g.r - 20) * s);
        for (int n = Round(e); n >= 1; --n) {
            const QColor red(std::min(255, Round(266 - n * 128 / e)), 0, 0);
            p.Circle(lamp, n * s, red, red);
        }
    }
}

void MeterModel::DrawScale(ChartPainter& p, const Geometry& g, double s) const
{
    const QColor colour = SchemeOf(m_scheme).scale;
    for (int v = 0; v <= 100; v += 5) {
        const double beta = Round(1.8 * v);
        p.Line(Scaled(PointAt(g, g.r - 100, beta), s), Scaled(PointAt(g, g.r + 5, beta), s), colour);
    }
    const int inner = Round(2.0 * g.r / 3 * 1.1);
    for (int v = 0; v <= 100; v += 25)
        p.Line(Scaled(PointAt(g, inner, 1.8 * v), s), Scaled(PointAt(g, g.r, 1.8 * v), s), colour);
    // Labels anchored at radius r + 10: 0 and 100 vertically centred beside the anchor, 25 and
    // 75 standing on it, 50 centred over it.
    const QFont font = Arial(6);
    struct Label {
        const char* text;
        int degrees;
        double dx, dy; // the cell's offset in its own width and height
    };
    const Label labels[] = {{"0", 0, -1, -0.5}, {"25", 45, -1, -1}, {"50", 90, -0.5, -1}, {"75", 135, 0, -1}, {"100", 180, 0, -0.5}};
    for (const Label& l : labels) {
        const QString text = QString::fromLatin1(l.text);
        const QSizeF size = p.TextSize(text, font);
        const QPointF anchor = Scaled(PointAt(g, g.r + 10, l.degrees), s);
        p.Text(QPointF(anchor.x() + l.dx * size.width(), anchor.y() + l.dy * size.height()), text, font, colour);
    }
    // The outer arc, as a line through its points.
    std::vector<QPoint> arc;
    const int steps = std::max(16, int(g.r * s / 4));
    for (int i = 0; i <= steps; ++i) {
        const double theta = 0.001 + (kPi - 0.001) * i / steps;
        arc.emplace_back(int(std::lround(g.cx * s + g.r * s * std::cos(theta))), int(std::lround(g.cy * s - g.r * s * std::sin(theta))));
    }
    p.Polyline(arc.data(), int(arc.size()), colour);
}

void MeterModel::DrawNeedles(ChartPainter& p, const Geometry& g, double s) const
{
    const QColor black(0, 0, 0);
    const double last = Round(m_last * 1.8);
    const QPointF lastTip = Scaled(PointAt(g, g.r - 100, last), s);
    p.Line(Scaled(PointAt(g, 100, last - 10), s), lastTip, black);
    p.Line(Scaled(PointAt(g, 100, last + 10), s), lastTip, black);
    const double total = Round(m_total * 1.8);
    const QPointF totalTip = Scaled(PointAt(g, Round(2.0 * g.r / 3 - 30), total), s);
    p.Line(Scaled(PointAt(g, 100, total - 5), s), totalTip, black);
    p.Line(Scaled(PointAt(g, 100, total + 5), s), totalTip, black);
    p.Circle(totalTip, 30 * s, black, SchemeOf(m_scheme).scale);
}

void MeterModel::DrawHub(ChartPainter& p, const Geometry& g, double s) const
{
    const double d = g.r / 6.0;
    const QPointF centre(g.cx * s, g.cy * s);
    for (int n = Round(d); n >= 1; --n) {
        const QColor shade = HubShade(m_scheme, 256 - n * 128 / d);
        p.Pie(centre, n * s, 0, kPi, shade, shade);
    }
}

void MeterModel::DrawText(ChartPainter& p, const QString& text, int cx, int top, int pointSize, double s) const
{
    if (text.isEmpty())
        return;
    const QFont font = Arial(pointSize);
    const QSizeF size = p.TextSize(text, font);
    p.Text(QPointF(cx * s - size.width() / 2, top * s), text, font, QColor(0, 0, 0));
}

bool MeterModel::Hit(const QPointF& at, int w, int h) const
{
    if (m_case < 0 || m_case > 4)
        return false;
    const Geometry g = Layout(w, h);
    const double dx = at.x() - g.cx, dy = at.y() - g.cy;
    if (dy <= 0 && dx * dx + dy * dy <= double(g.r) * g.r)
        return true;
    if (LampShown()) {
        const double e = Round(g.r / 8.0);
        const double lx = at.x() - (g.cx - g.r - 20), ly = at.y() - (g.cy - g.r - 20);
        return lx * lx + ly * ly <= e * e;
    }
    return false;
}

QString MeterModel::PopupText() const
{
    return QStringLiteral("Last: ") + Plain(m_last) + QStringLiteral("%\r\nTotal: ") + Plain(m_total) +
           QStringLiteral("%\r\nTotal Min: ") + Plain(m_min) + QStringLiteral("%\r\nTotal Max: ") + Plain(m_max) +
           QLatin1Char('%');
}
