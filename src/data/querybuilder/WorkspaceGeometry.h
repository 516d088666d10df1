#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// The workspace's rules in canvas twips: zones, how far a dragged box may go, where a link
// ends on a column row, the ends of both link styles, the canvas offset of a scroll value
// and the automatic scroll near the viewport's edges.
namespace WorkspaceGeometry {

constexpr int kSpaceSize = 30000;   // canvas width and height in twips
constexpr int kTwipsPerPixel = 15;  // the canvas is 2,000 pixels square

inline int Px(int twips) { return twips / kTwipsPerPixel; }
inline int Tw(int pixels) { return pixels * kTwipsPerPixel; }

// "Zone:(c,r)" for a canvas point.
QString ZoneText(double x, double y, int canvasWidth = kSpaceSize, int canvasHeight = kSpaceSize);

// One step of a box move: the pointer moved (dx, dy) since the press. zoneChanged tells
// whether the zone text follows the new place.
struct MoveStep {
    QPoint topLeft;
    bool zoneFollows = false;
};
MoveStep MoveBox(const QRect& box, int dx, int dy, int spaceSize = kSpaceSize);

// The canvas y of a link's end on column row k of a box: the box's top, the list's top and
// height in the box, the row's top in the list's visible area (negative above it) and height.
int Anchor(int boxTop, int listTop, int listHeight, int rowTop, int rowHeight, bool masterStyle);

struct BoxEnd {
    QRect box;   // the box on the canvas
    int anchorY; // from Anchor
};

struct LinkEnds {
    QPoint p1, p2;        // the main segment, as the hit test uses it
    QPoint stub1, stub2;  // the box edges the short end lines start from
    bool swapped = false; // ordinary style: box 2 is the left one
    int pictureKind = 0;  // ordinary style: the join picture drawn
    QPoint picture;       // its top-left corner
    QPoint circle;        // master-detail style: centre of the detail mark (radius 70)
};
// Ordinary style: from the right edge of the left box to the left edge of the right one.
LinkEnds NormalLink(const BoxEnd& a, const BoxEnd& b, int kind, int pictureHeight = 195);
// Master-detail style: sides by where box 2 lies; a circle marks the detail end.
LinkEnds MasterLink(const BoxEnd& a, const BoxEnd& b);

// Distance from a point to the segment a-b.
double SegmentDistance(const QPoint& p, const QPoint& a, const QPoint& b);

// The canvas offset for a scroll value: never leaves the canvas's far edge inside the viewport.
int CanvasOffset(int scrollValue, int viewportSize, int canvasSize);

// Automatic scrolling while something is dragged at pos (one axis): the new scroll value,
// or the current one when the pointer is not near an edge; a value outside 0..max is not
// applied. wait is true when the 0.1 s pause follows.
int AutoScroll(int pos, int value, int viewportSize, int max, bool* wait);

} // namespace WorkspaceGeometry
