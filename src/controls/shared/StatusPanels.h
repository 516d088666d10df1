#pragma once

#include <QString>

class cNoStatusBar;

// Writes a keyed panel of the status bar: text "*" keeps the text; icon "-1" removes the
// icon, a number selects that image (0-based), another non-empty text the image of that
// key in "ilStatus", an empty icon keeps it. A missing panel or image changes nothing.
class StatusPanels {
public:
    static void SetStatusPanel(cNoStatusBar* bar, const QString& key, const QString& text, const QString& icon);
    static QString GetStatusPanelText(const cNoStatusBar* bar, const QString& key);
    // 0 for a key no panel has.
    static int Icon(const cNoStatusBar* bar, const QString& key);
};
