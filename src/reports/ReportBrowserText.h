#pragma once

#include <QString>

// The text of a page as the window's browser is given it. A page's header cells stand in a
// table without a row tag, which a browser reads as a row of its own; the text browser
// instead nests every later table inside that table, so the header cells get their row
// here. Nothing else changes.
class ReportBrowserText {
public:
    static QString ForBrowser(const QString& page);
};
