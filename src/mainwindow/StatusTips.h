#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// The main window's status bar: its texts and what the mouse points at.
class StatusTips {
public:
    static QString CommitText(bool autoCommit);
    static QString CommitIcon(bool autoCommit);
    // The tip of the first button whose rectangle holds (x, y), bounds included; empty
    // when none does.
    static QString TipAt(const QList<QRect>& buttons, const QStringList& tips, int x, int y);
    // The 1-based panel whose left and right edges (exclusive) hold x; 0 for none.
    static int PanelAt(const QList<QPair<int, int>>& panelEdges, int x);
};
