#include "controls/shared/KeyedToolbar.h"

#include <QMenu>
#include <QToolButton>

KeyedToolbar::KeyedToolbar(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; background: transparent; }"));
}

QToolButton* KeyedToolbar::AddButton(const QString& key, const QIcon& icon, const QString& toolTip, bool dropDown)
{
    auto* b = new QToolButton(this);
    b->setIcon(icon);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    b->setObjectName(key);
    if (dropDown) {
        b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::InstantPopup);
    }
    connect(b, &QToolButton::clicked, this, [this, key] { emit ButtonClick(key); });
    QAction* a = addWidget(b);
    m_buttons.append({key, b, a});
    return b;
}

const KeyedToolbar::Entry* KeyedToolbar::Find(const QString& key) const
{
    for (const Entry& e : m_buttons)
        if (e.key == key)
            return &e;
    return nullptr;
}

QToolButton* KeyedToolbar::Button(const QString& key) const
{
    const Entry* e = Find(key);
    return e ? e->button : nullptr;
}

QMenu* KeyedToolbar::ButtonMenu(const QString& buttonKey) const
{
    QToolButton* b = Button(buttonKey);
    if (!b)
        return nullptr;
    if (!b->menu()) {
        b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return b->menu();
}

QAction* KeyedToolbar::AddMenuItem(const QString& buttonKey, const QString& caption, const QString& key)
{
    QMenu* m = ButtonMenu(buttonKey);
    if (!m)
        return nullptr;
    QAction* a = caption == QLatin1String("-") ? m->addSeparator() : m->addAction(caption);
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, buttonKey, a] { emit ButtonMenuClick(buttonKey, a); });
    return a;
}

QAction* KeyedToolbar::MenuItem(const QString& buttonKey, const QString& key) const
{
    QToolButton* b = Button(buttonKey);
    if (!b || !b->menu())
        return nullptr;
    for (QAction* a : b->menu()->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

void KeyedToolbar::SetButtonVisible(const QString& key, bool visible)
{
    if (const Entry* e = Find(key))
        e->action->setVisible(visible);
}

bool KeyedToolbar::ButtonVisible(const QString& key) const
{
    const Entry* e = Find(key);
    return e && e->action->isVisible();
}

void KeyedToolbar::ChooseMenuItem(const QString& buttonKey, const QString& key)
{
    if (QAction* a = MenuItem(buttonKey, key))
        a->trigger();
}
