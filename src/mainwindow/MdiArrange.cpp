/*
 * Computes frame rectangles for child windows tiled in rows, in columns or as icon rows, and
 * returns them in window order without touching a window.
 */
#include "mainwindow/MdiArrange.h"

namespace {
// Splits length into count parts that differ by at most one pixel and fill it exactly.
QList<QPair<int, int>> Split(int count, int length)
{
    QList<QPair<int, int>> parts;
    int start = 0;
    for (int i = 0; i < count; ++i) {
        // Each end is computed from the full length, so rounding does not accumulate: 100 pixels
        // in 3 parts end at 33, 66 and 100, giving sizes 33, 33 and 34.
        const int end = int((qint64(length) * (i + 1)) / count);
        parts.append({start, end - start});
        start = end;
    }
    return parts;
}
} // namespace

QList<QRect> MdiArrange::Horizontal(int count, const QSize& area)
{
    QList<QRect> rects;
    for (const auto& p : Split(qMax(count, 0), area.height()))
        rects.append(QRect(0, p.first, area.width(), p.second));
    return rects;
}

QList<QRect> MdiArrange::Vertical(int count, const QSize& area)
{
    QList<QRect> rects;
    for (const auto& p : Split(qMax(count, 0), area.width()))
        rects.append(QRect(p.first, 0, p.second, area.height()));
    return rects;
}

QList<QRect> MdiArrange::Icons(int count, const QSize& area, const QSize& icon)
{
    QList<QRect> rects;
    // The two minimums of 1 prevent a division by zero and a row of zero columns.
    const int perRow = qMax(1, area.width() / qMax(1, icon.width()));
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        // Row 0 touches the bottom edge and later rows stack upwards.
        rects.append(QRect(col * icon.width(), area.height() - (row + 1) * icon.height(), icon.width(), icon.height()));
    }
    return rects;
}
