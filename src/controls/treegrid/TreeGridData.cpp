#include "controls/treegrid/TreeGridData.h"

#include <QDateTime>

#include <algorithm>

TreeGridRow& TreeGridData::RowAt(int row)
{
    if (!ValidRow(row))
        throw TreeGridError("row out of range");
    return m_rows[row - 1];
}

const TreeGridRow& TreeGridData::RowAt(int row) const
{
    if (!ValidRow(row))
        throw TreeGridError("row out of range");
    return m_rows[row - 1];
}

TreeGridColumn& TreeGridData::ColAt(int col)
{
    if (!ValidCol(col))
        throw TreeGridError("column out of range");
    return m_cols[col - 1];
}

const TreeGridColumn& TreeGridData::ColAt(int col) const
{
    if (!ValidCol(col))
        throw TreeGridError("column out of range");
    return m_cols[col - 1];
}

TreeGridCell& TreeGridData::CellAt(int row, int col)
{
    ColAt(col);
    return RowAt(row).cells[col - 1];
}

const TreeGridCell& TreeGridData::CellAt(int row, int col) const
{
    ColAt(col);
    return RowAt(row).cells[col - 1];
}

void TreeGridData::AddColumn(const QString& key, const QString& header)
{
    TreeGridColumn c;
    c.key = key;
    c.header = header;
    m_cols.append(c);
    for (auto& r : m_rows)
        r.cells.resize(m_cols.size());
}

void TreeGridData::RemoveColumn(int col)
{
    ColAt(col);
    m_cols.remove(col - 1);
    for (auto& r : m_rows)
        r.cells.remove(col - 1);
}

int TreeGridData::AddRow(int before)
{
    TreeGridRow r;
    r.cells.resize(m_cols.size());
    r.uid = m_nextUid++;
    if (before < 1 || before > Rows()) {
        m_rows.append(r);
        return Rows();
    }
    m_rows.insert(before - 1, r);
    return before;
}

void TreeGridData::RemoveRow(int row)
{
    RowAt(row);
    m_rows.remove(row - 1);
}

void TreeGridData::SetRowCount(int n)
{
    if (n < 0)
        throw TreeGridError("negative row count");
    if (n < Rows()) {
        m_rows.resize(n);
        return;
    }
    while (Rows() < n)
        AddRow(-1);
}

void TreeGridData::Clear(bool removeColumns)
{
    m_rows.clear();
    if (removeColumns)
        m_cols.clear();
}

int TreeGridData::ParentIdx(int row) const
{
    const int level = RowAt(row).level;
    for (int r = row - 1; r >= 1; --r)
        if (m_rows[r - 1].level < level)
            return m_rows[r - 1].level == level - 1 ? r : 0;
    return 0;
}

int TreeGridData::LastChildIdx(int row) const
{
    if (row == 0)
        return Rows();
    const int level = RowAt(row).level;
    int last = row;
    while (last < Rows() && m_rows[last].level > level)
        ++last;
    return last;
}

bool TreeGridData::HasChildren(int row) const
{
    return LastChildIdx(row) > row;
}

int TreeGridData::CompareCells(const TreeGridCell& a, const TreeGridCell& b, int sortType)
{
    switch (sortType) {
    case 100: {
        bool okA = false, okB = false;
        const double x = a.text.trimmed().toDouble(&okA), y = b.text.trimmed().toDouble(&okB);
        if (okA != okB)
            return okA ? 1 : -1; // non-numbers first
        if (okA)
            return x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case 200: {
        const QDateTime x = QDateTime::fromString(a.text.trimmed(), Qt::ISODate);
        const QDateTime y = QDateTime::fromString(b.text.trimmed(), Qt::ISODate);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case 300: {
        const bool x = a.icon >= 0, y = b.icon >= 0;
        return x == y ? 0 : (x ? 1 : -1);
    }
    default:
        break;
    }
    return QString::compare(a.text, b.text, Qt::CaseInsensitive);
}

void TreeGridData::SortSiblings(int first, int end, int level, int col, int sortType, int order)
{
    if (end - first < 1)
        return;
    struct Block { int start, end; };
    QVector<Block> blocks;
    for (int i = first; i < end; ++i) {
        if (blocks.isEmpty() || m_rows[i].level <= level)
            blocks.append({i, i + 1});
        else
            blocks.last().end = i + 1;
    }
    for (const Block& b : blocks)
        if (b.end - b.start > 1)
            SortSiblings(b.start + 1, b.end, m_rows[b.start + 1].level, col, sortType, order);
    const bool desc = order == 2;
    std::stable_sort(blocks.begin(), blocks.end(), [&](const Block& x, const Block& y) {
        const int c = CompareCells(m_rows[x.start].cells[col - 1], m_rows[y.start].cells[col - 1], sortType);
        return desc ? c > 0 : c < 0;
    });
    QVector<TreeGridRow> sorted;
    sorted.reserve(end - first);
    for (const Block& b : blocks)
        for (int i = b.start; i < b.end; ++i)
            sorted.append(m_rows[i]);
    std::copy(sorted.begin(), sorted.end(), m_rows.begin() + first);
}

void TreeGridData::SortRows(int col, int sortType, int order, bool tree)
{
    ColAt(col);
    if (Rows() < 2)
        return;
    if (tree) {
        SortSiblings(0, Rows(), m_rows[0].level, col, sortType, order);
        return;
    }
    const bool desc = order == 2;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const TreeGridRow& x, const TreeGridRow& y) {
        const int c = CompareCells(x.cells[col - 1], y.cells[col - 1], sortType);
        return desc ? c > 0 : c < 0;
    });
}

void TreeGridData::SortTree(int root, int sortType, int order)
{
    if (Cols() < 1 || Rows() < 2)
        return;
    if (root == -1) {
        SortSiblings(0, Rows(), m_rows[0].level, 1, sortType, order);
        return;
    }
    const int last = LastChildIdx(root);
    if (last > root)
        SortSiblings(root, last, m_rows[root].level, 1, sortType, order);
}

bool TreeGridData::MoveRow(int from, int to, bool tree, int level, int* newRow)
{
    RowAt(from);
    const int last = tree ? LastChildIdx(from) : from;
    if (to >= from && to <= last)
        return false; // into itself or its own subtree
    if (to < 1 || to > Rows())
        to = Rows() + 1;
    const int newLevel = level >= 1 ? level : (to <= Rows() ? m_rows[to - 1].level : 1);
    const int shift = tree ? newLevel - m_rows[from - 1].level : 0;
    QVector<TreeGridRow> block(m_rows.begin() + (from - 1), m_rows.begin() + last);
    for (auto& r : block)
        r.level = std::max(1, r.level + shift);
    m_rows.erase(m_rows.begin() + (from - 1), m_rows.begin() + last);
    int at = to - 1;
    if (to > last)
        at -= int(block.size());
    for (int i = 0; i < block.size(); ++i)
        m_rows.insert(at + i, block[i]);
    if (newRow)
        *newRow = at + 1;
    return true;
}

void TreeGridData::SwitchRows(int a, int b)
{
    TreeGridRow& x = RowAt(a);
    TreeGridRow& y = RowAt(b);
    for (int c = 0; c < Cols(); ++c) {
        std::swap(x.cells[c].text, y.cells[c].text);
        std::swap(x.cells[c].icon, y.cells[c].icon);
        std::swap(x.cells[c].itemData, y.cells[c].itemData);
    }
    std::swap(x.itemData, y.itemData);
}

bool TreeGridData::HasGroups() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const TreeGridRow& r) { return r.isGroup; });
}

void TreeGridData::Regroup(const QVector<int>& groupCols)
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const TreeGridRow& r) { return r.isGroup; }),
                 m_rows.end());
    if (groupCols.isEmpty() || m_rows.isEmpty())
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const TreeGridRow& x, const TreeGridRow& y) {
        for (int c : groupCols) {
            const int r = CompareCells(x.cells[c - 1], y.cells[c - 1], m_cols[c - 1].sortType);
            if (r)
                return r < 0;
        }
        return false;
    });
    QVector<TreeGridRow> out;
    QVector<int> headingAt(groupCols.size(), -1);
    const TreeGridRow* prev = nullptr;
    for (const TreeGridRow& r : m_rows) {
        int changedFrom = prev ? -1 : 0;
        for (int k = 0; prev && k < groupCols.size() && changedFrom < 0; ++k) {
            const int c = groupCols[k] - 1;
            if (CompareCells(prev->cells[c], r.cells[c], m_cols[c].sortType) != 0)
                changedFrom = k;
        }
        for (int k = changedFrom < 0 ? int(groupCols.size()) : changedFrom; k < groupCols.size(); ++k) {
            TreeGridRow h;
            h.cells.resize(m_cols.size());
            h.uid = m_nextUid++;
            h.isGroup = true;
            h.groupLevel = k + 1;
            h.level = k + 1;
            h.leaf = false;
            const int c = groupCols[k] - 1;
            h.groupCaption = m_cols[c].header.trimmed() + QStringLiteral(": ") + r.cells[c].text;
            out.append(h);
            headingAt[k] = int(out.size()) - 1;
        }
        for (int k = 0; k < groupCols.size(); ++k)
            ++out[headingAt[k]].groupCount;
        out.append(r);
        prev = &r;
    }
    m_rows = out;
}

int TreeGridData::FindUid(quint64 uid) const
{
    for (int i = 0; i < Rows(); ++i)
        if (m_rows[i].uid == uid)
            return i + 1;
    return 0;
}
