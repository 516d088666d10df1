#pragma once

#include <QString>
#include <QVector>

class PopupMenu;

// The browser's two context menus, the object list's ("ObjMenu" + kind) and the field
// list's ("ObjMenuD" + kind), per host kind and kind, and what the procedure window and the
// field list change in them before each showing.
class ObjectMenuLayout {
public:
    struct Item {
        QString caption; // "-" for a separator
        QString icon;    // key in the toolbar image list; empty for none
        QString key;
        bool operator==(const Item& o) const { return caption == o.caption && icon == o.icon && key == o.key; }
    };

    static QVector<Item> ObjectList(const QString& hostKind, int kind);
    static QVector<Item> DetailList(const QString& hostKind, int kind);

    // The registered opener the command of a menu key needs; empty when the browser or its
    // host does the whole command.
    static QString NeededOpener(const QString& key, int kind, const QString& hostKind);
    // The list less the items whose opener is missing, with unkeyed separators tidied.
    static QVector<Item> Offered(const QVector<Item>& items, int kind, const QString& hostKind);

    // The changes made before each showing: in the procedure window, captions and the package
    // and body groups follow the chosen kind word; in the field list, "Sort" and "Hide
    // Argument Name" follow their switches.
    static void Adapt(PopupMenu& menu, const QString& menuName, const QString& hostKind, const QString& kindWord, int kind,
                      bool sortByColumnId, bool hideArgs);
};
