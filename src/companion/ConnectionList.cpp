#include "companion/ConnectionList.h"

#include <algorithm>

int ConnectionList::Append(const Row& row)
{
    m_rows.append(row);
    return int(m_rows.size()) - 1;
}

void ConnectionList::RemoveAt(int i)
{
    if (i >= 0 && i < Count())
        m_rows.removeAt(i);
}

int ConnectionList::FindText(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_rows.at(i).Text() == text)
            return i;
    return -1;
}

int ConnectionList::FindConnection(const QString& database, const QString& username) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_rows.at(i).cells[Database] == database && m_rows.at(i).cells[Username] == username)
            return i;
    return -1;
}

bool ConnectionList::SetSortKey(int column)
{
    if (column < 0 || column >= ColumnCount)
        return false;
    m_sortKey = column;
    return true;
}

bool ConnectionList::SetSortOrder(int order)
{
    if (order != 0 && order != 1)
        return false;
    m_sortOrder = order;
    return true;
}

void ConnectionList::Sort()
{
    const int key = m_sortKey;
    const bool descending = m_sortOrder == 1;
    std::stable_sort(m_rows.begin(), m_rows.end(), [key, descending](const Row& a, const Row& b) {
        const int c = QString::compare(a.cells[key], b.cells[key], Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

void ConnectionList::SortByHeader(int column)
{
    SetSortKey(column);
    m_sortOrder = m_sortOrder == 1 ? 0 : 1;
    Sort();
}
