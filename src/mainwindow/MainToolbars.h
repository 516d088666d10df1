#pragma once

#include <QString>
#include <QVector>

// The fixed buttons of the main window's toolbars and the menu command each one runs.
class MainToolbars {
public:
    enum Style { Plain, DropDown, Separator };
    struct Button {
        QString key;     // empty for a separator
        QString tip;
        QString image;   // key in the toolbar's image list
        Style style = Plain;
        QString command; // the menu item a click runs; empty: the click does nothing
    };

    // The main toolbar: windows of the current connection and the companion programs.
    static const QVector<Button>& Main();
    // Editing, search, bookmarks, window colour, shortcut, arrangement and help.
    static const QVector<Button>& Edit();
    static const QVector<Button>& Favorites();

    // The menu item a key of that toolbar runs; empty for a key that runs nothing.
    // Keys compare exactly.
    static QString MainCommand(const QString& key);
    static QString EditCommand(const QString& key);

    // "1" (also for a missing or empty setting) gives the main toolbar 32-pixel icons.
    static bool LargeIcons(const QString& setting);
};
