#include "platform/IconRegistry.h"

IconRegistry& IconRegistry::Instance()
{
    static IconRegistry r;
    return r;
}

int IconRegistry::Add(const QString& list, const QString& key, const QIcon& icon)
{
    auto& l = m_lists[list];
    l.append({key, icon});
    return int(l.size());
}

int IconRegistry::Position(const QString& list, const QString& key) const
{
    auto it = m_lists.find(list);
    if (it == m_lists.end())
        return 0;
    for (int i = 0; i < it->size(); ++i)
        if (it->at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QIcon IconRegistry::Icon(const QString& list, const QString& key) const
{
    return Icon(list, Position(list, key));
}

QIcon IconRegistry::Icon(const QString& list, int position) const
{
    auto it = m_lists.find(list);
    if (it == m_lists.end() || position < 1 || position > it->size())
        return QIcon();
    return it->at(position - 1).icon;
}

int IconRegistry::Count(const QString& list) const
{
    auto it = m_lists.find(list);
    return it == m_lists.end() ? 0 : int(it->size());
}

void IconRegistry::Clear(const QString& list) { m_lists.remove(list); }
