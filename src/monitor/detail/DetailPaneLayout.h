#pragma once

#include <QRect>
#include <QString>

#include <array>

// Where the detail view puts its toolbars, tree and chart frames, in twips: the tree down the
// left side, the frames of the pressed layout ("w1" one, "w2" two and "w3" three one above
// the other, "w4" two side by side) to its right.
struct DetailPaneLayout {
    QRect toolbar1, tree, toolbar2, area;
    struct Frame {
        bool shown = false;
        QRect frame;    // in the view
        QRect titleBar; // in the frame
        QRect title;    // in the title bar
        QRect chart;    // in the frame
    };
    std::array<Frame, 3> frames;

    static constexpr int kTitleBarHeight = 300;
    static QRect ToPixels(const QRect& twips);
    static DetailPaneLayout Compute(int viewWidth, int viewHeight, int treeWidth, int toolbarHeight, const QString& layout);
};
