#include "dba/security/GrantListTable.h"

#include "dba/security/GrantListModel.h"
#include "platform/IconRegistry.h"

GrantListTable::GrantListTable(GrantListModel& model, Side side, QString nameHeader, QIcon entryIcon, QObject* parent)
    : QAbstractTableModel(parent), m_model(model), m_side(side), m_nameHeader(std::move(nameHeader)), m_entryIcon(std::move(entryIcon))
{
    m_checked = IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), QStringLiteral("CHECKED"));
    m_unchecked = IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), QStringLiteral("UNCHECKED"));
    m_shown = m_model.Shown();
}

void GrantListTable::Reload()
{
    beginResetModel();
    m_shown = m_model.Shown();
    endResetModel();
}

void GrantListTable::CellsChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GrantListTable::ModelRow(int viewRow) const
{
    if (m_side == Available)
        return viewRow >= 0 && viewRow < m_model.Available().size() ? viewRow : -1;
    return m_shown.value(viewRow, -1);
}

QString GrantListTable::KeyOf(int column) const
{
    return m_side == Granted && column >= 1 ? m_model.CheckKeys().value(column - 1) : QString();
}

int GrantListTable::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_side == Available ? int(m_model.Available().size()) : int(m_shown.size());
}

int GrantListTable::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_side == Available ? 1 : 1 + int(m_model.CheckKeys().size());
}

QVariant GrantListTable::data(const QModelIndex& index, int role) const
{
    const int r = ModelRow(index.row());
    if (r < 0)
        return {};
    if (m_side == Available) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_model.Available()[r];
        if (role == Qt::DecorationRole)
            return m_entryIcon;
        return {};
    }
    const GrantRow& row = m_model.Rows()[r];
    if (index.column() == 0)
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(row.name) : QVariant();
    const QString key = KeyOf(index.column());
    const bool on = key == QLatin1String("Admin") ? row.admin.shown : row.deflt.shown;
    if (role == Qt::DecorationRole)
        return on ? m_checked : m_unchecked;
    if (role == Qt::AccessibleTextRole)
        return on ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return {};
}

QVariant GrantListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return m_nameHeader;
    const QString key = KeyOf(section);
    return key == QLatin1String("Admin") ? QStringLiteral("Admin Option") : key;
}
