#include "monitor/detail/DetailPaneLayout.h"

#include "platform/Twips.h"

#include <QtGlobal>

QRect DetailPaneLayout::ToPixels(const QRect& twips)
{
    return QRect(Twips::ToPixelsX(twips.x()), Twips::ToPixelsY(twips.y()), Twips::ToPixelsX(twips.width()),
                 Twips::ToPixelsY(twips.height()));
}

DetailPaneLayout DetailPaneLayout::Compute(int viewWidth, int viewHeight, int treeWidth, int toolbarHeight,
                                           const QString& layout)
{
    DetailPaneLayout g;
    g.toolbar1 = QRect(20, 20, treeWidth, toolbarHeight);
    const int treeTop = g.toolbar1.bottom() + 1 + 20;
    g.tree = QRect(20, treeTop, treeWidth, qMax(0, viewHeight - treeTop));
    const int areaLeft = g.tree.right() + 1 + 20;
    g.toolbar2 = QRect(areaLeft, 20, qMax(0, viewWidth - 20 - areaLeft), toolbarHeight);
    const int H = g.tree.height() + 100;
    g.area = QRect(areaLeft, treeTop - 100, qMax(0, viewWidth - areaLeft), H);
    const int W = g.area.width();
    const int top = g.area.top();
    auto place = [&](int i, int x, int y, int w, int h) {
        Frame& f = g.frames[std::size_t(i)];
        f.shown = true;
        f.frame = QRect(x, y, qMax(0, w), qMax(0, h));
        // The title bar leaves as much room on the right as on the left.
        f.titleBar = QRect(70, 150, qMax(0, w - 140), kTitleBarHeight);
        f.title = QRect(70, 20, qMax(0, f.titleBar.width() - 70), qMax(0, kTitleBarHeight - 20));
        const int chartTop = f.titleBar.bottom() + 1 + 20;
        f.chart = QRect(70, chartTop, f.titleBar.width(), qMax(0, h - 70 - chartTop));
    };
    if (layout == QLatin1String("w2")) {
        for (int i = 0; i < 2; ++i)
            place(i, areaLeft, top + i * (H / 2), W - 20, H / 2);
    } else if (layout == QLatin1String("w3")) {
        for (int i = 0; i < 3; ++i)
            place(i, areaLeft, top + i * (H / 3), W - 20, H / 3);
    } else if (layout == QLatin1String("w4")) {
        const int w = (W - 20) / 2;
        place(0, areaLeft, top, w, H);
        place(1, areaLeft + w + 20, top, W - w - 20, H);
    } else {
        place(0, areaLeft, top, W - 20, H);
    }
    return g;
}
