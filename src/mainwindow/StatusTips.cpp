#include "mainwindow/StatusTips.h"

QString StatusTips::CommitText(bool autoCommit)
{
    return autoCommit ? QStringLiteral("Commit is ON") : QStringLiteral("Commit is OFF");
}

QString StatusTips::CommitIcon(bool autoCommit)
{
    return autoCommit ? QStringLiteral("COMMITON") : QStringLiteral("COMMITOFF");
}

QString StatusTips::TipAt(const QList<QRect>& buttons, const QStringList& tips, int x, int y)
{
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect& r = buttons[i];
        if (r.left() <= x && x <= r.left() + r.width() && r.top() <= y && y <= r.top() + r.height())
            return tips.value(i);
    }
    return {};
}

int StatusTips::PanelAt(const QList<QPair<int, int>>& panelEdges, int x)
{
    for (int i = 0; i < panelEdges.size(); ++i) {
        if (panelEdges[i].first < x && x < panelEdges[i].second)
            return i + 1;
    }
    return 0;
}
