#pragma once

class ChartPainter;

// Paints a box (x1, y1)-(x2, y2) in the surface's units. Style 0: one box in the colour.
// Style 1: 128 bands from top to bottom, band i in each component times 1 - i / 256
// (darkening to about half at the bottom). Style 2: 128 bands from left to right, band i
// times 1 - (128 - i) / 256 (brightening from half). Components are rounded halves to even;
// band edges are not rounded, so the bands end exactly at the box's edges and never paint
// past them. Any other style paints nothing. steps is not read: there are always 128 bands.
void DrawGradientRect(ChartPainter& picture, int x1, int y1, int x2, int y2, int red, int green, int blue,
                      int steps, int style);
