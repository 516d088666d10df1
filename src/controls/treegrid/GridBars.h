#pragma once

#include <QRect>
#include <QVector>

class QPainter;

// The value bars hosts paint into a cell while it is drawn. Colours are OLE colours.
namespace GridBars {
// A gradient from start to end colour over the rectangle. type 1 runs the gradient along the
// bar's length with a lighter band across it; any other type is a plain linear gradient.
void DrawBar(QPainter* p, qint64 startColor, qint64 endColor, const QRect& r, int type, bool leftToRight,
             int repeat);
// A frame in borderColor (-1: none) around the rectangle, pct percent (clamped 0..100) of
// its width filled with the gradient.
void DrawBarWithBorder(QPainter* p, qint64 startColor, qint64 endColor, const QRect& r, double pct,
                       qint64 borderColor, int type, bool leftToRight, int repeat);
// Segments side by side, each as wide as its share of the values' sum, each with its own
// colours (the last colour is reused when there are fewer colours than values).
void DrawMultiBar(QPainter* p, const QVector<qint64>& startColors, const QVector<qint64>& endColors,
                  const QVector<double>& values, const QRect& r, qint64 borderColor, int type, bool leftToRight,
                  int repeat);
} // namespace GridBars
