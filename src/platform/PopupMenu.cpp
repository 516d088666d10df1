#include "platform/PopupMenu.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {
std::function<int(PopupMenu&)>& Chooser()
{
    static std::function<int(PopupMenu&)> c;
    return c;
}
} // namespace

void PopupMenu::SetChooser(std::function<int(PopupMenu&)> chooser) { Chooser() = std::move(chooser); }

int PopupMenu::AddItem(const QString& caption, const QString& help, int value, int parent, const QIcon& icon,
                       bool checked, bool enabled, const QString& key)
{
    m_items.push_back({caption, help, value, parent, icon, checked, enabled, true, key});
    return int(m_items.size());
}

void PopupMenu::Clear()
{
    m_items.clear();
    m_current.clear();
}

int PopupMenu::IndexForKey(const QString& key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == key)
            return i + 1;
    return 0;
}

QString PopupMenu::ItemKey(int index) const
{
    return index >= 1 && index <= m_items.size() ? m_items[index - 1].key : QString();
}

PopupMenu::Item* PopupMenu::ItemAt(int index)
{
    return index >= 1 && index <= m_items.size() ? &m_items[index - 1] : nullptr;
}

void PopupMenu::SetCaption(int index, const QString& caption)
{
    if (Item* i = ItemAt(index))
        i->caption = caption;
}

void PopupMenu::SetChecked(int index, bool checked)
{
    if (Item* i = ItemAt(index))
        i->checked = checked;
}

void PopupMenu::SetEnabled(int index, bool enabled)
{
    if (Item* i = ItemAt(index))
        i->enabled = enabled;
}

void PopupMenu::SetVisible(int index, bool visible)
{
    if (Item* i = ItemAt(index))
        i->visible = visible;
}

void PopupMenu::Store(const QString& name)
{
    m_sets.insert(name, m_items);
    m_current = name;
}

bool PopupMenu::Restore(const QString& name)
{
    auto it = m_sets.find(name);
    if (it == m_sets.end())
        return false;
    m_items = *it;
    m_current = name;
    return true;
}

void PopupMenu::SetLook(const QColor& back, const QColor& text, const QFont& font)
{
    m_look = true;
    m_back = back;
    m_text = text;
    m_font = font;
}

void PopupMenu::Fill(QMenu& menu, QHash<QAction*, int>& numbers) const
{
    if (m_look) {
        QPalette p = menu.palette();
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            for (const QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button})
                p.setColor(g, r, m_back);
            for (const QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(g, r, m_text);
        }
        menu.setPalette(p);
        menu.setFont(m_font);
    }
    QHash<int, QMenu*> subMenus;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (!it.visible)
            continue;
        QMenu* into = it.parent > 0 && subMenus.contains(it.parent) ? subMenus.value(it.parent) : &menu;
        const bool hasChildren = std::any_of(m_items.begin(), m_items.end(), [&](const Item& x) { return x.parent == i + 1; });
        if (it.caption == QLatin1String("-")) {
            into->addSeparator();
        } else if (it.caption.startsWith(QLatin1Char('-'))) {
            into->addSection(it.caption.mid(1));
        } else if (hasChildren) {
            QMenu* sub = into->addMenu(it.icon, it.caption);
            sub->setEnabled(it.enabled);
            subMenus.insert(i + 1, sub);
        } else {
            QAction* a = into->addAction(it.icon, it.caption);
            a->setEnabled(it.enabled);
            a->setStatusTip(it.help);
            if (it.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            numbers.insert(a, i + 1);
        }
    }
}

int PopupMenu::ShowAt(const QPoint& ownerPoint)
{
    if (Chooser())
        return Chooser()(*this);
    QMenu menu(m_owner);
    QHash<QAction*, int> numbers;
    Fill(menu, numbers);
    QAction* chosen = menu.exec(m_owner ? m_owner->mapToGlobal(ownerPoint) : ownerPoint);
    return chosen ? numbers.value(chosen, 0) : 0;
}
