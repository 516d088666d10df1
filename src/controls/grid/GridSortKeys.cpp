#include "controls/grid/GridSortKeys.h"

int GridSortKeys::IndexOf(int column) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].column == column)
            return i + 1;
    return 0;
}

GridSortKeys::Key& GridSortKeys::At(int k)
{
    if (k < 1 || k > m_keys.size()) {
        m_keys.append(Key());
        return m_keys.last();
    }
    return m_keys[k - 1];
}

void GridSortKeys::SetColumn(int k, int column) { At(k).column = column; }
void GridSortKeys::SetOrder(int k, int order) { At(k).order = order; }
void GridSortKeys::SetSortType(int k, int sortType) { At(k).sortType = sortType; }

void GridSortKeys::ColumnRemoved(int column)
{
    for (int i = int(m_keys.size()) - 1; i >= 0; --i) {
        if (m_keys[i].column == column)
            m_keys.removeAt(i);
        else if (m_keys[i].column > column)
            --m_keys[i].column;
    }
}
