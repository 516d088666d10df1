#include "monitor/chart/ChartBars.h"

#include "monitor/ChartPainter.h"
#include "monitor/DrawGradientRect.h"
#include "monitor/MonitorFonts.h"
#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartLabels.h"
#include "monitor/chart/ChartModel.h"
#include "monitor/chart/ChartPaintRoutines.h"
#include "monitor/chart/ChartScene.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/ChartTipList.h"

#include <cmath>

using MonitorFormat::RoundToInt;

void ChartBars::DrawBarChart(ChartScene& scene)
{
    ChartModel& m = scene.model;
    scene.canvasBox = QRectF(0, 0, scene.frameWidth, scene.frameHeight);
    const double width = scene.frameWidth;
    m.xOrigin = 150;
    scene.tips.Clear();

    m.maxValue = 0;
    for (int i = 0; i < m.NumItems; ++i) {
        double sum = 0;
        for (int j = 0; j < m.numdata; ++j)
            sum += m.chartValues.At(i, j);
        if (sum > m.maxValue)
            m.maxValue = sum;
    }
    const double scale = m.maxValue > 0 ? (width - m.xOrigin - 20) / m.maxValue : 1;

    scene.canvasFont = MonitorFonts::Arial(8);
    scene.canvas.Clear();
    ChartPainter& canvas = scene.canvas.Painter();
    const QColor fore = scene.canvas.ForeColor();

    double y = m.yTop;
    for (int i = m.firstRow; i < m.NumItems; ++i) {
        if (y + m.barHeight >= m.yBase)
            break;
        const double length = m.chartValues.At(i, 0) * scale;
        if (length > 0)
            DrawGradientRect(canvas, RoundToInt(m.xOrigin), RoundToInt(y), RoundToInt(m.xOrigin + length),
                             RoundToInt(y + m.barHeight), 0, 0, 128, 128, 1);
        const QString name = ChartLabels::Text(m.Label(i));
        canvas.Text(QPointF(m.xOrigin - canvas.TextSize(name, scene.canvasFont).width() - 5, y), name, scene.canvasFont, fore);
        y += m.barHeight + m.barGap;
        m.lastRow = i;
    }

    canvas.Line(QPointF(m.xOrigin, m.yBase), QPointF(width - 20, m.yBase), Qt::black);
    canvas.Line(QPointF(m.xOrigin - 2, m.yTop), QPointF(m.xOrigin - 2, m.yBase), Qt::black);

    if (m.maxValue > 0) {
        double step = std::pow(10.0, MonitorFormat::RoundHalfEven(std::log10(m.maxValue)));
        for (int i = 0; i < 3; ++i) {
            if (m.maxValue / step >= 4)
                break;
            step /= 2;
        }
        double t = step;
        for (int i = 0; i < 11; ++i) {
            const double x = t * scale + m.xOrigin;
            canvas.Line(QPointF(x, m.yBase), QPointF(x, m.yTop), m.gridColor);
            canvas.Line(QPointF(x, m.yBase), QPointF(x, m.yBase + 3), Qt::black);
            const QString label = MonitorFormat::GroupedWhole(t);
            const QSizeF size = canvas.TextSize(label, scene.canvasFont);
            ChartPaintRoutines::PrintRotated(canvas, RoundToInt(x + size.height()), RoundToInt(m.yBase + 4 - size.width()),
                                             label, QStringLiteral("270"), scene.tx);
            t += step;
            if (t > m.maxValue)
                break;
        }
    }

    const QSizeF caption = canvas.TextSize(m.xLabel, scene.canvasFont);
    ChartPaintRoutines::PrintRotated(canvas, RoundToInt(width - 20 + 2 * caption.height()),
                                     RoundToInt(m.yBase + 4 - caption.width()), m.xLabel, QStringLiteral("270"), scene.tx);
}

int ChartBars::RowAt(const ChartModel& m, const QPointF& p)
{
    if (!(p.y() > m.yTop && p.x() > m.xOrigin && p.y() < m.yBase))
        return -1;
    const double band = m.barHeight + m.barGap;
    if (!(band > 0))
        return -1;
    const int row = m.firstRow + RoundToInt((p.y() - m.yTop) / band + 0.5) - 1;
    if (row > m.lastRow || row < 0)
        return -1;
    return row;
}
