#pragma once

#include <QString>

// The text of a page as the window's browser is given it. A page's header cells stand in a
// table without a row tag, which a browser reads as a row of its own; the text browser
// instead nests every later table inside that table, so the header cells get their row
// here; the page title (its paragraph written inside its font tag) gets a line break after
// it, as a browser starts what follows the title on a line of its own. The table form's
// collapsed one-pixel borders are drawn as the gaps of one pixel between cells over a grey
// table: the same grid, where the text browser's collapsed borders cost it some 50 to 100 ms
// a screen of a long table. Nothing else changes.
class ReportBrowserText {
public:
    static QString ForBrowser(const QString& page);
    static constexpr const char* kGridTable =
        "<table border=\"0\" cellspacing=\"1\" cellpadding=\"2\" bgcolor=\"#c0c0c0\" style=\"margin:1px\">";
};
