#pragma once

#include <QFont>
#include <QRectF>

class ChartLegend;
class ChartSurface;
class ChartTipList;
struct ChartModel;

// What one draw of the chart works on: the state, the legend, the two pictures (the canvas
// and the left panel with the value axis) and the frame's geometry. The canvas's place in
// the frame is kept unrounded in canvasBox, as the chart computes it; the widget takes it
// rounded.
struct ChartScene {
    ChartModel& model;
    const ChartLegend& legend;
    ChartSurface& canvas;
    ChartSurface& panel;
    ChartTipList& tips;
    QRectF& canvasBox;
    QFont& canvasFont;
    QFont& panelFont;
    int frameWidth;        // the frame's visible size in pixels
    int frameHeight;
    double tx;             // twips per pixel
    double ty;
    double frameLeftTwips; // the frame's left edge in the control
    double panelWidthTwips;
};
