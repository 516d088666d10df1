#pragma once

#include <QToolBar>

class QAction;
class QMenu;
class QToolButton;

// A small toolbar whose buttons and drop-down menu items are addressed by key, as the
// floating cell buttons of the grids are.
class KeyedToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit KeyedToolbar(QWidget* parent = nullptr);

    QToolButton* AddButton(const QString& key, const QIcon& icon, const QString& toolTip = QString(),
                           bool dropDown = false);
    QToolButton* Button(const QString& key) const;
    // Caption "-" adds a separator.
    QAction* AddMenuItem(const QString& buttonKey, const QString& caption, const QString& key);
    QAction* MenuItem(const QString& buttonKey, const QString& key) const;
    QMenu* ButtonMenu(const QString& buttonKey) const;
    void SetButtonVisible(const QString& key, bool visible);
    bool ButtonVisible(const QString& key) const;

    // Chooses a menu item as the user would.
    void ChooseMenuItem(const QString& buttonKey, const QString& key);

signals:
    void ButtonClick(const QString& key);
    void ButtonMenuClick(const QString& buttonKey, QAction* item);

private:
    struct Entry {
        QString key;
        QToolButton* button;
        QAction* action;
    };
    const Entry* Find(const QString& key) const;
    QList<Entry> m_buttons;
};
