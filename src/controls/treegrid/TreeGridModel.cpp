#include "controls/treegrid/TreeGridModel.h"

#include "controls/treegrid/TreeGridImages.h"
#include "platform/OleColor.h"
#include "platform/IconRegistry.h"

#include <QFont>
#include <QMimeData>

namespace {
const QString RowMime = QStringLiteral("application/x-tvk-treegrid-row");
}

TreeGridModel::TreeGridModel(QObject* parent) : QAbstractItemModel(parent)
{
    Rebuild();
}

void TreeGridModel::SetTreeMode(bool on)
{
    if (m_tree == on)
        return;
    m_tree = on;
    StructureChanged();
}

void TreeGridModel::SetShowGroupCount(bool on)
{
    m_showCount = on;
    AllChanged();
}

void TreeGridModel::SetGroupColumns(const QVector<int>& cols)
{
    m_groupCols = cols;
    m_data.Regroup(cols);
    StructureChanged();
}

int TreeGridModel::DisplayLevel(int row) const
{
    const TreeGridRow& r = m_data.RowAt(row);
    if (m_grouped)
        return r.isGroup ? r.groupLevel : int(m_groupCols.size()) + 1;
    return m_tree ? std::max(1, r.level) : 1;
}

int TreeGridModel::DisplayParent(int row) const
{
    if (!m_hier || !m_data.ValidRow(row) || row > m_parent.size())
        return 0;
    return m_parent[row - 1] + 1;
}

void TreeGridModel::SetRedraw(bool on)
{
    m_redraw = on;
    if (on && m_pending)
        StructureChanged();
}

void TreeGridModel::StructureChanged()
{
    if (!m_redraw) {
        m_pending = true;
        return;
    }
    m_pending = false;
    beginResetModel();
    Rebuild();
    endResetModel();
    emit Rebuilt();
}

int TreeGridModel::InsertRow(int before)
{
    const bool live = m_redraw && !m_pending && !m_hier;
    const int at = before < 1 || before > m_data.Rows() ? m_data.Rows() + 1 : before;
    if (live)
        beginInsertRows(QModelIndex(), at - 1, at - 1);
    const int r = m_data.AddRow(before);
    if (live)
        endInsertRows();
    else
        StructureChanged();
    return r;
}

void TreeGridModel::CellChanged(int row, int col)
{
    if (!m_redraw) {
        m_pending = true;
        return;
    }
    const QModelIndex i = IndexOf(row, col);
    if (i.isValid())
        emit dataChanged(i, i);
}

void TreeGridModel::RowChanged(int row)
{
    if (!m_redraw) {
        m_pending = true;
        return;
    }
    const QModelIndex a = IndexOf(row, 1), b = IndexOf(row, m_data.Cols());
    if (a.isValid() && b.isValid())
        emit dataChanged(a, b);
}

void TreeGridModel::HeaderChanged()
{
    if (m_data.Cols() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_data.Cols() - 1);
}

void TreeGridModel::AllChanged()
{
    if (!m_redraw) {
        m_pending = true;
        return;
    }
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void TreeGridModel::Rebuild()
{
    const int n = m_data.Rows();
    m_grouped = !m_groupCols.isEmpty() && m_data.HasGroups();
    m_hier = m_tree || m_grouped;
    if (!m_hier) {
        m_parent.clear();
        m_childPos.clear();
        m_children.clear();
        m_top.clear();
        return;
    }
    m_parent.fill(-1, n);
    m_childPos.fill(0, n);
    m_children.clear();
    m_children.resize(n);
    m_top.clear();
    QVector<int> stack; // 0-based rows of the open path, by level
    for (int i = 0; i < n; ++i) {
        int p = -1;
        const int level = DisplayLevel(i + 1);
        while (!stack.isEmpty() && DisplayLevel(stack.last() + 1) >= level)
            stack.removeLast();
        if (!stack.isEmpty() && DisplayLevel(stack.last() + 1) == level - 1)
            p = stack.last();
        stack.append(i);
        m_parent[i] = p;
        QVector<int>& siblings = p < 0 ? m_top : m_children[p];
        m_childPos[i] = int(siblings.size());
        siblings.append(i);
    }
}

QModelIndex TreeGridModel::IndexOf(int row, int col) const
{
    if (!m_data.ValidRow(row) || !m_data.ValidCol(col))
        return QModelIndex();
    if (!m_hier)
        return createIndex(row - 1, col - 1, quintptr(row));
    if (row > m_childPos.size())
        return QModelIndex();
    return createIndex(m_childPos[row - 1], col - 1, quintptr(row));
}

int TreeGridModel::RowOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return 0;
    // flat rows move by insertion, which keeps an index's id but not its row
    return m_hier ? int(index.internalId()) : index.row() + 1;
}

QModelIndex TreeGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= m_data.Cols() || row < 0)
        return QModelIndex();
    if (!m_hier)
        return parent.isValid() || row >= m_data.Rows() ? QModelIndex() : createIndex(row, column, quintptr(row + 1));
    const QVector<int>* list = &m_top;
    if (parent.isValid()) {
        const int p = int(parent.internalId()) - 1;
        if (p < 0 || p >= m_children.size())
            return QModelIndex();
        list = &m_children[p];
    }
    if (row >= list->size())
        return QModelIndex();
    return createIndex(row, column, quintptr(list->at(row) + 1));
}

QModelIndex TreeGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || !m_hier)
        return QModelIndex();
    const int i = int(child.internalId()) - 1;
    if (i < 0 || i >= m_parent.size() || m_parent[i] < 0)
        return QModelIndex();
    const int p = m_parent[i];
    return createIndex(m_childPos[p], 0, quintptr(p + 1));
}

int TreeGridModel::rowCount(const QModelIndex& parent) const
{
    if (!m_hier)
        return parent.isValid() ? 0 : m_data.Rows();
    if (!parent.isValid())
        return int(m_top.size());
    if (parent.column() != 0)
        return 0;
    const int p = int(parent.internalId()) - 1;
    return p >= 0 && p < m_children.size() ? int(m_children[p].size()) : 0;
}

int TreeGridModel::columnCount(const QModelIndex&) const
{
    return m_data.Cols();
}

QVariant TreeGridModel::data(const QModelIndex& index, int role) const
{
    const int row = RowOf(index), col = index.column() + 1;
    if (!m_data.ValidRow(row) || !m_data.ValidCol(col))
        return QVariant();
    const TreeGridRow& r = m_data.RowAt(row);
    const TreeGridCell& c = r.cells[col - 1];
    switch (role) {
    case RowNumberRole:
        return row;
    case Qt::DisplayRole:
        if (r.isGroup)
            return col == 1 ? r.groupCaption + (m_showCount ? QStringLiteral(" (%1)").arg(r.groupCount) : QString())
                            : QString();
        return c.text;
    case Qt::DecorationRole:
        return c.icon >= 0 ? QVariant(IconRegistry::Instance().Icon(TreeGridImages::CellList, c.icon + 1)) : QVariant();
    case Qt::ForegroundRole:
        return c.foreColor >= 0 ? QVariant(OleColor::ToQColor(c.foreColor)) : QVariant();
    case Qt::BackgroundRole:
        return c.backColor >= 0 ? QVariant(OleColor::ToQColor(c.backColor)) : QVariant();
    case Qt::SizeHintRole:
        return r.height > 0 ? QVariant(QSize(-1, r.height)) : QVariant();
    case Qt::TextAlignmentRole: {
        const int a = c.align == 2 ? Qt::AlignRight : (c.align == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        return int(a | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TreeGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_data.ValidCol(section + 1))
        return QVariant();
    const TreeGridColumn& c = m_data.ColAt(section + 1);
    if (role == Qt::DisplayRole)
        return c.header;
    if (role == Qt::DecorationRole && c.headerImage >= 0)
        return IconRegistry::Instance().Icon(TreeGridImages::HeaderList, c.headerImage + 1);
    if (role == Qt::TextAlignmentRole)
        return int((c.alignCode == 1 ? Qt::AlignRight : (c.alignCode == 2 ? Qt::AlignHCenter : Qt::AlignLeft))
                   | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags TreeGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_drag ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_drag)
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

QStringList TreeGridModel::mimeTypes() const
{
    return {RowMime};
}

QMimeData* TreeGridModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* m = new QMimeData;
    m->setData(RowMime, QByteArray::number(RowOf(indexes.first())));
    return m;
}

Qt::DropActions TreeGridModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

int TreeGridModel::SourceRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(RowMime))
        return 0;
    bool ok = false;
    const int r = data->data(RowMime).toInt(&ok);
    return ok && m_data.ValidRow(r) ? r : 0;
}

bool TreeGridModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return m_drag && SourceRow(data) > 0;
}

bool TreeGridModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    const int from = SourceRow(data);
    if (!m_drag || from == 0)
        return false;
    int to, level = -1;
    if (row < 0) {
        // dropped on a row: it goes before that row, at its level
        to = parent.isValid() ? RowOf(parent) : m_data.Rows() + 1;
    } else {
        const QVector<int>& list = parent.isValid() ? m_children[RowOf(parent) - 1] : m_top;
        if (row < list.size()) {
            to = list[row] + 1;
        } else {
            to = parent.isValid() ? m_data.LastChildIdx(RowOf(parent)) + 1 : m_data.Rows() + 1;
            level = parent.isValid() ? m_data.RowAt(RowOf(parent)).level + 1 : 1;
        }
    }
    emit RowDropped(from, to, level);
    return false; // the grid moved the row itself
}
