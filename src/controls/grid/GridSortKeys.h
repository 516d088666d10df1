#pragma once

#include <QList>

// The grid's sort object: an ordered list of keys, each a column with its sort type and
// order (1 ascending, 2 descending). Columns are numbered from 1.
class GridSortKeys {
public:
    struct Key {
        int column = 0;
        int sortType = 0;
        int order = 1;
    };

    int Count() const { return int(m_keys.size()); }
    // 1-based position of the key on a column, 0 when none.
    int IndexOf(int column) const;
    // Drops every key whose column is not grouped; grouped columns keep their keys so rows
    // stay grouped under a new sort.
    template <typename IsGrouped> void ClearNonGrouping(IsGrouped isGrouped)
    {
        for (int i = int(m_keys.size()) - 1; i >= 0; --i)
            if (!isGrouped(m_keys[i].column))
                m_keys.removeAt(i);
    }
    void Clear() { m_keys.clear(); }
    // Position k from 1 to Count()+1; Count()+1 appends a new key.
    void SetColumn(int k, int column);
    void SetOrder(int k, int order);
    void SetSortType(int k, int sortType);
    const QList<Key>& Keys() const { return m_keys; }
    // The grid calls this when a column goes, so keys keep pointing at the same columns.
    void ColumnRemoved(int column);

private:
    Key& At(int k);
    QList<Key> m_keys;
};
