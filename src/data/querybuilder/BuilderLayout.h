#pragma once

#include <QRect>

#include <array>

// The arrangement of the query builder's surface, in twips: three columns split by two
// bars, the schema browser on the left, the query toolbar and the workspace in the middle,
// the five clause panels on the right (as tabs, or stacked under title bars that move).
// Plain numbers in and out: the widget applies the result. A width or height that would come
// out below zero is not set and the control keeps the one it had.
class BuilderLayout {
public:
    static constexpr int kPanels = 5;

    // What the platform controls give and the arrangement only reads.
    struct Metrics {
        int splitterWidth = 75;
        int gripSize = 75;
        int titleHeight = 315;
        int labelHeight = 255;
        int imageSize = 195;
        int scrollWidth = 255;   // VScroll1 width, HScroll1 height
        int dropdownHeight = 255;
        int toolbar1Height = 390;
        int lastButtonRight = 0; // Left + Width of Toolbar1's last button
        int zoneButtonLeft = 0;
        int zoneButtonWidth = 950;
        // tab strips' client areas relative to their own top-left corner, and the width they lose
        int tabClientLeft = 30, tabClientTop = 330, tabClientWidthLoss = 60;
        int toolbar2Height = 390;
    };

    struct Place {
        QRect r;
        bool visible = true;
    };

    // The controls' places; also the state between arrangements (splitter lefts, title tops).
    struct State {
        int W = 0, H = 0;
        bool showTab = true;
        Place picture1, picture2, img1, img12, img2, img22;
        Place tabStrip1, cmbOwnerN, toolbar2, listView1;
        Place toolbar1, ucDropdown1, txtZone;
        Place picOuter, vScroll1, hScroll1, rtbSQL;
        QRect picInner{0, 0, 30000, 30000};
        int hSmall = 0, hLarge = 0, vSmall = 0, vLarge = 0;
        Place tabStrip2;
        std::array<Place, kPanels> picTitle, lbTitle, imgUp, imgDown, imgClear, ucEdit;
        // inner grid width and column widths 0 to 4 of each clause grid
        std::array<int, kPanels> gridWidth{};
        std::array<std::array<int, 5>, kPanels> colWidth{};

        State();
    };

    // Rounds halves to even, as the layout's figures are rounded.
    static int Round(double v);

    // The whole arrangement for the present size.
    static void Arrange(State& s, const Metrics& m);
    // Default splitter places: left bar at 2,500, right bar at three quarters of the width.
    static void InitSpace(State& s, const Metrics& m);
    // Stacked title tops as the builder sets them when shown.
    static void InitStackedTops(State& s, const Metrics& m);

    // A splitter bar's new left edge for the pointer at x inside it.
    static int DragRightSplitter(const State& s, const Metrics& m, int x);
    static int DragLeftSplitter(const State& s, const Metrics& m, int x);
    // Double clicks: the clause area out of sight, the schema browser collapsed.
    static void CollapseRight(State& s, const Metrics& m);
    static void CollapseLeft(State& s, const Metrics& m);
    // A title bar's new top for the pointer at y inside it (stacked layout, bars 1 to 4).
    static int DragTitle(const State& s, const Metrics& m, int panel, int y);
    // The up and down images of a title bar; each ends with the arrangement.
    static void TitleUp(State& s, const Metrics& m, int panel);
    static void TitleDown(State& s, const Metrics& m, int panel);

    // Column widths of the clause grids from the inner grid width.
    static void ColumnWidths(int panel, int gridWidth, std::array<int, 5>& c);

private:
    static void PlaceIf(Place& p, int left, int top, int width, int height);
};
