#pragma once

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

// A widget as the screen shows it, beside the same widget painted afresh. The screen's
// picture is the window's stored pixels after every pending paint, so a part that a scroll
// moved but never repainted, or repainted at a stale place, shows as a difference.
struct ShownPixels {
    QImage screen;
    QImage fresh;

    // w must be a window of its own.
    static ShownPixels Of(QWidget& w)
    {
        QApplication::processEvents();
        QApplication::processEvents();
        return {w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32),
                w.grab().toImage().convertToFormat(QImage::Format_RGB32)};
    }

    // The first line of pixels where the two differ (0 when the sizes do), or -1.
    int FirstDifferingLine() const
    {
        if (screen.size() != fresh.size())
            return 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) != fresh.pixel(x, y))
                    return y;
        return -1;
    }
};
