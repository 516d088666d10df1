#pragma once

#include "monitor/chart/ChartMatrix.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// The state of one chart control, which its drawing procedures read and write. Colours are
// OLE colours (red in the lowest byte).
struct ChartModel {
    int mode = 0;     // the chart type, 0 until one is set
    int NumItems = 0; // series
    int numdata = 0;  // columns (samples) per series

    ChartMatrix chartValues;  // (series, column); a series hidden at SetData keeps zeros
    QVariantList colLabel;    // the column labels, or the series names for types 5 and 6
    std::vector<qint64> itemColor;
    QStringList itemLabel;

    double maxValue = 0;      // the value at the top of the scale of the last draw
    double density = 0;       // pixels per dateUnit between samples
    QString dateUnit = QStringLiteral("s");
    QString xLabel;
    QString yLabel;
    QString chartTitle;
    double xOrigin = 10;      // left edge of the plotted area
    int yTop = 10;            // top of the plotted area
    double plotHeight = 0;
    double yBase = 0;         // the value axis
    QColor gridColor;
    int scrollStep = 0;       // pixels for types 1, 2, 4; bar rows for type 5
    bool bHighlight = false;  // the left button is held on a shown series' colour cell
    bool bSelectedOnly = false; // after its release: only that series is drawn again
    std::vector<QPoint> ptBuf;
    int ptCount = 0;
    std::vector<int> pieRight; // right edge of each pie column of type 4
    double barHeight = 15;
    int barGap = 5;
    int firstRow = 0;         // the first series the bar chart draws
    int lastRow = 0;          // the last series it drew

    // Checked reads: "Subscript out of range" outside the bounds.
    QColor ItemColor(int series) const;
    const QVariant& Label(int column) const;
};
