#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// A context menu as the windows build it: items with caption, key, icon and flags, kept in
// named sets that can be stored and restored, shown at a point. Items count from 1; a caption
// of "-" is a separator, one of "-" followed by words ("-Edit") a group heading.
class PopupMenu {
public:
    struct Item {
        QString caption;
        QString help;
        int value = 0;
        int parent = 0; // 0 at the top level, else the number of the item it hangs under
        QIcon icon;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        QString key;
    };

    explicit PopupMenu(QWidget* owner = nullptr) : m_owner(owner) {}

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Returns the new item's number.
    int AddItem(const QString& caption, const QString& help = QString(), int value = 0, int parent = 0,
                const QIcon& icon = QIcon(), bool checked = false, bool enabled = true, const QString& key = QString());
    void Clear();
    int Count() const { return int(m_items.size()); }
    // 0 when no item has the key.
    int IndexForKey(const QString& key) const;
    QString ItemKey(int index) const;
    Item* ItemAt(int index);
    void SetCaption(int index, const QString& caption);
    void SetChecked(int index, bool checked);
    void SetEnabled(int index, bool enabled);
    void SetVisible(int index, bool visible);

    // Named item sets.
    void Store(const QString& name);
    bool Restore(const QString& name);
    QString StoredName() const { return m_current; }

    // Back and text colour and font of the shown menu, where a window gives its menu its own
    // look; disabled items keep the style's greyed text.
    void SetLook(const QColor& back, const QColor& text, const QFont& font);

    // Shows the menu at a point of the owner; the chosen item's number, 0 or less for none.
    int ShowAt(const QPoint& ownerPoint);
    // Puts the visible items into a menu, each action mapped to its item's number.
    void Fill(QMenu& menu, QHash<QAction*, int>& numbers) const;

    // Tests answer menus here instead of a user: the callable gets the menu and returns the
    // number it chooses. Null restores the real menu.
    static void SetChooser(std::function<int(PopupMenu&)> chooser);

private:
    QWidget* m_owner;
    QVector<Item> m_items;
    QMap<QString, QVector<Item>> m_sets;
    QString m_current;
    bool m_look = false;
    QColor m_back, m_text;
    QFont m_font;
};
