#include "objects/ObjectListModel.h"

#include "platform/IconRegistry.h"

#include <QBrush>
#include <QPalette>
#include <QApplication>

#include <algorithm>

namespace {
void SortByName(QVector<ObjectListRow>& rows, Qt::SortOrder order)
{
    std::stable_sort(rows.begin(), rows.end(), [order](const ObjectListRow& a, const ObjectListRow& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}
} // namespace

void ObjectListModel::SetRows(QVector<ObjectListRow> rows, bool sorted, Qt::SortOrder order)
{
    if (sorted)
        SortByName(rows, order);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ObjectListModel::SortRows(Qt::SortOrder order)
{
    beginResetModel();
    SortByName(m_rows, order);
    endResetModel();
}

void ObjectListModel::SetHeader(const QString& text)
{
    m_header = text;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int ObjectListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ObjectListRow& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return r.name;
    case Qt::DecorationRole:
        return IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), r.icon);
    case Qt::ForegroundRole:
        if (r.ghosted)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case kTagRole:
        return r.tag;
    case kIconRole:
        return r.icon;
    case kTargetTypeRole:
        return r.targetType;
    default:
        return {};
    }
}

QVariant ObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_header;
    return {};
}
