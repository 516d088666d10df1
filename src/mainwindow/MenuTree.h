#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The main window's menu bar: every item by its fixed name, in menu order.
class MenuTree {
public:
    struct Item {
        QString name;     // empty for a separator
        QString caption;  // "-" for a separator
        QString shortcut; // as QKeySequence reads it, or empty
        QString icon;     // key in the 20 x 20 toolbar image list, or empty
        int depth = 0;    // 0 a menu of the bar, 1 its item, 2 an item of a submenu
        bool IsSeparator() const { return caption == QLatin1String("-"); }
    };

    static const QVector<Item>& Items();
    // The names below a menu of the bar (submenu headers included), in menu order.
    static QStringList ItemsOf(const QString& menuName);
    // Whether the item heads a submenu.
    static bool IsSubmenu(int index);
};
