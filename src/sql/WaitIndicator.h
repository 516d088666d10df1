#pragma once

#include <QtGlobal>

// The wait indicator's pace. The worksheet reports every pass of its wait; only a pass at
// least Interval ms after the last redraw redraws, so waiting stays cheap. The bar walks
// 1 to 100 and wraps: it shows that the window waits, not how far the work is.
class WaitIndicator {
public:
    static constexpr qint64 Interval = 250;

    // True when this pass should redraw; step then holds the bar's new value.
    bool Loading(qint64 nowMs, int& step);
    void Reset() { m_last = -1; }

private:
    qint64 m_last = -1;
    int m_step = 0;
};
