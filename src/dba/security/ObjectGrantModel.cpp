#include "dba/security/ObjectGrantModel.h"

#include "platform/IconRegistry.h"

ObjectGrantModel::ObjectGrantModel(QObject* parent) : QAbstractTableModel(parent) {}

void ObjectGrantModel::SetUser(bool user)
{
    beginResetModel();
    m_rows.SetUser(user);
    endResetModel();
}

void ObjectGrantModel::Reindex()
{
    m_shown.clear();
    for (int i = 0; i < m_rows.Count(); ++i)
        if (!m_rows.Rows()[i].Hidden())
            m_shown << i;
}

void ObjectGrantModel::Changed()
{
    beginResetModel();
    Reindex();
    endResetModel();
}

void ObjectGrantModel::Load(const QVector<QStringList>& rows, bool asNew)
{
    beginResetModel();
    m_rows.Load(rows, asNew);
    Reindex();
    endResetModel();
}

void ObjectGrantModel::Clear()
{
    beginResetModel();
    m_rows.Clear();
    Reindex();
    endResetModel();
}

int ObjectGrantModel::Add(const QString& privilege, const QString& schema, const QString& object, const QString& type,
                          bool option)
{
    beginResetModel();
    const int i = m_rows.Add(privilege, schema, object, type, option);
    Reindex();
    endResetModel();
    return int(m_shown.indexOf(i));
}

void ObjectGrantModel::Remove(const QList<int>& shown)
{
    QList<int> rows;
    for (int s : shown)
        if (const int i = RowOf(s); i >= 0)
            rows << i;
    if (rows.isEmpty())
        return;
    beginResetModel();
    m_rows.Remove(rows);
    Reindex();
    endResetModel();
}

void ObjectGrantModel::SetOption(const QList<int>& shown, bool on)
{
    for (int s : shown) {
        if (const int i = RowOf(s); i >= 0) {
            m_rows.SetOption(i, on);
            emit dataChanged(index(s, 3), index(s, 3), {Qt::CheckStateRole});
        }
    }
}

int ObjectGrantModel::RowOf(int shown) const { return shown >= 0 && shown < m_shown.size() ? m_shown[shown] : -1; }

int ObjectGrantModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int ObjectGrantModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_rows.IsUser() ? 4 : 3);
}

QVariant ObjectGrantModel::data(const QModelIndex& index, int role) const
{
    const int i = RowOf(index.row());
    if (i < 0)
        return QVariant();
    const ObjectGrantRow& g = m_rows.Rows()[i];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return g.privilege;
        case 1: return g.schema;
        case 2: return g.object;
        default: return QVariant();
        }
    }
    if (role == Qt::CheckStateRole && index.column() == 3)
        return g.option ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole && index.column() == 2)
        return IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), g.type);
    if (role == Qt::ToolTipRole && index.column() == 2)
        return g.type;
    return QVariant();
}

bool ObjectGrantModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 3 || !m_rows.IsUser())
        return false;
    SetOption({index.row()}, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ObjectGrantModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 3 && m_rows.IsUser())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ObjectGrantModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const headers[] = {"Privilege", "Schema", "Object", "Grant Option"};
    return section >= 0 && section < 4 ? QString::fromLatin1(headers[section]) : QVariant();
}

void ObjectGrantModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_rows.Sort(column, order == Qt::DescendingOrder);
    Reindex();
    endResetModel();
}
