#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>

class ChartPainter;

// The state and the drawing of one KPI gauge: a half dial from 0 to 100 with a needle for the
// last value and one for the total value, a band over the totals seen, a lamp while the last
// value lies in the alert range, a title and an invalid state. Everything is computed in
// twips of the drawing surface (origin top left, y down), so it is checked without pixels;
// Draw hands the primitives to a painter at any scale.
class MeterModel {
public:
    struct Geometry {
        int r = 0, cx = 0, cy = 0;
    };
    struct Scheme {
        QColor scale, face, band;
    };

    void SetColor(int pColor) { m_scheme = pColor < 0 || pColor > 4 ? 0 : pColor; }
    void SetAlertRange(int pMin, int pMax)
    {
        m_alertMin = pMin;
        m_alertMax = pMax;
    }
    void SetTitle(const QString& pTitle) { m_title = pTitle; }
    // pCase 0 new values, 1 invalid, 2 face only, 3 reset, 4 redraw as held; any other draws
    // nothing.
    void Refresh(double pCur, double pAvg, int pCase);
    // The surface took a new size: the band starts again.
    void Resize();

    // Draws what the last Refresh chose, the surface being widthTwips x heightTwips and the
    // painter's unit pixelsPerTwip twips.
    void Draw(ChartPainter& p, int widthTwips, int heightTwips, double pixelsPerTwip) const;
    // Whether a press at the point (twips) falls on the drawing: the dial and what lies on it,
    // or the lit lamp.
    bool Hit(const QPointF& twips, int widthTwips, int heightTwips) const;
    // Four lines: Last, Total, Total Min, Total Max.
    QString PopupText() const;

    static Geometry Layout(int widthTwips, int heightTwips);
    // The point at radius rho and angle beta (degrees from the dial's left end over the top).
    static QPoint PointAt(const Geometry& g, double rho, double betaDegrees);
    static Scheme SchemeOf(int scheme);
    static QColor HubShade(int scheme, double f);
    static int Round(double v); // halves to even

    int ColorScheme() const { return m_scheme; }
    const QString& Title() const { return m_title; }
    double LastValue() const { return m_last; }
    int TotalValue() const { return m_total; }
    double TotalMin() const { return m_min; }
    int TotalMax() const { return m_max; }
    bool Alert() const { return m_alert; }
    int DrawnCase() const { return m_case; }
    bool BandShown() const;
    bool LampShown() const { return (m_case == 0 || m_case == 4) && m_alert; }

private:
    void DrawScale(ChartPainter& p, const Geometry& g, double s) const;
    void DrawHub(ChartPainter& p, const Geometry& g, double s) const;
    void DrawNeedles(ChartPainter& p, const Geometry& g, double s) const;
    void DrawText(ChartPainter& p, const QString& text, int cx, int top, int pointSize, double s) const;

    int m_scheme = 0;
    QString m_title;
    int m_alertMin = 0, m_alertMax = 0;
    double m_last = 0;
    int m_total = 0;
    // As after a resize, which a new surface gets first.
    double m_min = 100;
    int m_max = 0;
    bool m_alert = false;
    int m_case = -1; // nothing drawn before the first Refresh
};
