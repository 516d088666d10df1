#include "controls/treegrid/GridBars.h"

#include "platform/OleColor.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
void Fill(QPainter* p, const QColor& a, const QColor& b, const QRectF& r, int type, bool leftToRight, int repeat)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    repeat = std::max(1, repeat);
    const double segment = r.width() / repeat;
    for (int i = 0; i < repeat; ++i) {
        const QRectF s(r.left() + i * segment, r.top(), segment, r.height());
        QLinearGradient g(leftToRight ? s.topLeft() : s.topRight(), leftToRight ? s.topRight() : s.topLeft());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p->fillRect(s, g);
        if (type == 1) {
            // a soft highlight across the upper half gives the bar some depth
            QLinearGradient shine(s.topLeft(), s.bottomLeft());
            shine.setColorAt(0, QColor(255, 255, 255, 110));
            shine.setColorAt(0.5, QColor(255, 255, 255, 30));
            shine.setColorAt(0.51, QColor(0, 0, 0, 0));
            shine.setColorAt(1, QColor(0, 0, 0, 25));
            p->fillRect(s, shine);
        }
    }
}
} // namespace

void GridBars::DrawBar(QPainter* p, qint64 startColor, qint64 endColor, const QRect& r, int type, bool leftToRight,
                       int repeat)
{
    if (!p)
        return;
    p->save();
    Fill(p, OleColor::ToQColor(startColor), OleColor::ToQColor(endColor), r, type, leftToRight, repeat);
    p->restore();
}

void GridBars::DrawBarWithBorder(QPainter* p, qint64 startColor, qint64 endColor, const QRect& r, double pct,
                                 qint64 borderColor, int type, bool leftToRight, int repeat)
{
    if (!p || r.width() <= 0 || r.height() <= 0)
        return;
    p->save();
    pct = std::clamp(std::isfinite(pct) ? pct : 0.0, 0.0, 100.0);
    const QRectF inner = QRectF(r).adjusted(1, 1, -1, -1);
    QRectF filled = inner;
    filled.setWidth(inner.width() * pct / 100.0);
    if (!leftToRight)
        filled.moveRight(inner.right());
    Fill(p, OleColor::ToQColor(startColor), OleColor::ToQColor(endColor), filled, type, leftToRight, repeat);
    if (borderColor >= 0) {
        p->setPen(OleColor::ToQColor(borderColor));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p->restore();
}

void GridBars::DrawMultiBar(QPainter* p, const QVector<qint64>& startColors, const QVector<qint64>& endColors,
                            const QVector<double>& values, const QRect& r, qint64 borderColor, int type,
                            bool leftToRight, int repeat)
{
    if (!p || values.isEmpty() || startColors.isEmpty() || endColors.isEmpty() || r.width() <= 0)
        return;
    double sum = 0;
    for (double v : values)
        sum += std::max(0.0, v);
    if (sum <= 0)
        return;
    p->save();
    const QRectF inner = QRectF(r).adjusted(1, 1, -1, -1);
    double x = leftToRight ? inner.left() : inner.right();
    for (int i = 0; i < values.size(); ++i) {
        const double w = inner.width() * std::max(0.0, values[i]) / sum;
        const QRectF seg(leftToRight ? x : x - w, inner.top(), w, inner.height());
        Fill(p, OleColor::ToQColor(startColors[std::min<int>(i, int(startColors.size()) - 1)]),
             OleColor::ToQColor(endColors[std::min<int>(i, int(endColors.size()) - 1)]), seg, type, leftToRight,
             repeat);
        x += leftToRight ? w : -w;
    }
    if (borderColor >= 0) {
        p->setPen(OleColor::ToQColor(borderColor));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p->restore();
}
