#pragma once

#include <QString>

class PopupMenu;

// The result grid's context menu: the item sets "column" (header row), "list" (data rows)
// and "browse" (record view), and the filter items that the "list" set offers its host.
class GridMenuSets {
public:
    // Clears the menu and stores the three sets under their names.
    static void Build(PopupMenu& menu);
    // The "list" set's filter items for the current cell, or none of them (show false).
    static void SetFilterItems(PopupMenu& menu, bool show, const QString& column, const QString& value);
    // The Edit item: enabled when the result can be edited, checked while editing.
    static void SetEditItem(PopupMenu& menu, bool updatable, bool editing);
    // Whether the text reads as a number in the user's locale.
    static bool IsNumericText(const QString& text);
    // The operator keys of the filter items, in menu order.
    static const QStringList& FilterKeys();
};
