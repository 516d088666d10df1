#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The program's own HTML help in the program folder's "help", shown by the desktop's browser.
class HelpPages {
public:
    // Page is a file name, optionally with "#" and an anchor; folder ends with a separator,
    // or is empty for the help folder. False when the desktop could not show it.
    static bool ShowHelpPage(const QString& page, const QString& folder = QString());
    // The address ShowHelpPage opens. A page missing in that spelling is looked up with
    // case ignored, as the help links were written for a file system that ignores it.
    static QUrl PageUrl(const QString& page, const QString& folder = QString());
    // The pages the windows open.
    static QStringList PageNames();
};
