#include "controls/flexgrid/FlexGridModel.h"

#include "platform/OleColor.h"

#include <QFont>

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_store.Rows() - 1);
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_store.Cols() - 1);
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = index.row() + 1;
    const int c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_store.Text(r, c);
    case Qt::BackgroundRole: {
        const quint32 colour = m_store.BackColor(r, c);
        if (colour == FlexCellStore::kNoColour)
            return QVariant();
        return OleColor::ToQColor(colour);
    }
    case Qt::ForegroundRole: {
        const quint32 colour = m_store.ForeColor(r, c);
        if (colour != FlexCellStore::kNoColour)
            return OleColor::ToQColor(colour);
        return m_fore.isValid() ? QVariant(m_fore) : QVariant();
    }
    case Qt::FontRole:
        if (m_store.Bold(r, c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return m_alignment ? QVariant(int(m_alignment(c))) : QVariant();
    default:
        return QVariant();
    }
}

bool FlexGridModel::CellLook(const QModelIndex& index, Look* look) const
{
    if (!index.isValid() || index.model() != this)
        return false;
    const int r = index.row() + 1;
    const int c = index.column() + 1;
    look->text = m_store.Text(r, c);
    const quint32 colour = m_store.BackColor(r, c);
    look->back = colour == FlexCellStore::kNoColour ? QColor() : OleColor::ToQColor(colour);
    const quint32 fore = m_store.ForeColor(r, c);
    look->fore = fore == FlexCellStore::kNoColour ? m_fore : OleColor::ToQColor(fore);
    look->bold = m_store.Bold(r, c);
    // The style's default for an item without an alignment.
    look->alignment = m_alignment ? m_alignment(c) : Qt::AlignLeft | Qt::AlignVCenter;
    return true;
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int r = orientation == Qt::Horizontal ? 0 : section + 1;
    const int c = orientation == Qt::Horizontal ? section + 1 : 0;
    switch (role) {
    case Qt::DisplayRole:
        return m_store.Text(r, c);
    case Qt::BackgroundRole:
        return m_fixedBack.isValid() ? QVariant(m_fixedBack) : QVariant();
    case Qt::ForegroundRole:
        return m_fixedFore.isValid() ? QVariant(m_fixedFore) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FlexGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_canFetch && m_canFetch();
}

void FlexGridModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && m_fetch)
        m_fetch();
}

void FlexGridModel::SetFetchHook(std::function<bool()> canFetch, std::function<void()> fetch)
{
    m_canFetch = std::move(canFetch);
    m_fetch = std::move(fetch);
}

void FlexGridModel::SetColours(const QColor& fore, const QColor& fixedBack, const QColor& fixedFore)
{
    m_fore = fore;
    m_fixedBack = fixedBack;
    m_fixedFore = fixedFore;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void FlexGridModel::SetRows(int rows)
{
    rows = qMax(0, rows);
    const int old = m_store.Rows();
    if (rows == old)
        return;
    // Emptying a large grid at once is cheaper for the view than removing the rows.
    if (rows <= 1 && old > 1) {
        beginResetModel();
        m_store.SetRows(rows);
        endResetModel();
        return;
    }
    if (rows < old) {
        beginRemoveRows(QModelIndex(), qMax(0, rows - 1), old - 2);
        m_store.SetRows(rows);
        endRemoveRows();
    } else if (old == 0) {
        beginResetModel();
        m_store.SetRows(rows);
        endResetModel();
    } else {
        beginInsertRows(QModelIndex(), old - 1, rows - 2);
        m_store.SetRows(rows);
        endInsertRows();
    }
}

void FlexGridModel::SetCols(int cols)
{
    cols = qMax(0, cols);
    const int old = m_store.Cols();
    if (cols == old)
        return;
    if (cols < old && old > 1) {
        beginRemoveColumns(QModelIndex(), qMax(0, cols - 1), old - 2);
        m_store.SetCols(cols);
        endRemoveColumns();
    } else if (old >= 1) {
        beginInsertColumns(QModelIndex(), old - 1, cols - 2);
        m_store.SetCols(cols);
        endInsertColumns();
    } else {
        beginResetModel();
        m_store.SetCols(cols);
        endResetModel();
    }
}

void FlexGridModel::SetText(int r, int c, const QString& text)
{
    m_store.SetText(r, c, text);
    if (r == 0 && c > 0)
        emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (c == 0 && r > 0)
        emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
    else if (r > 0 && c > 0)
        emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1), {Qt::DisplayRole});
}

void FlexGridModel::SetCellBackColor(int r, int c, quint32 colour)
{
    m_store.SetCellBackColor(r, c, colour);
    if (r > 0 && c > 0)
        emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1), {Qt::BackgroundRole});
}

void FlexGridModel::SetCellForeColor(int r, int c, quint32 colour)
{
    m_store.SetCellForeColor(r, c, colour);
    if (r > 0 && c > 0)
        emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1), {Qt::ForegroundRole});
}

void FlexGridModel::SetBold(int r, int c, bool bold)
{
    m_store.SetBold(r, c, bold);
    if (r > 0 && c > 0)
        emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1), {Qt::FontRole});
}

void FlexGridModel::Insert(int index, const std::vector<FlexCellStore::Row>& rows)
{
    if (rows.empty() || index < 1 || index > m_store.Rows())
        return;
    beginInsertRows(QModelIndex(), index - 1, index - 1 + int(rows.size()) - 1);
    m_store.Insert(index, rows);
    endInsertRows();
}

void FlexGridModel::Remove(int r)
{
    if (r < 1 || r >= m_store.Rows())
        return;
    beginRemoveRows(QModelIndex(), r - 1, r - 1);
    m_store.Remove(r);
    endRemoveRows();
}

void FlexGridModel::Permute(int first, const std::vector<int>& order)
{
    if (order.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_store.Permute(first, order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
