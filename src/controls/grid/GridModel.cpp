#include "controls/grid/GridModel.h"

#include "controls/grid/GridImages.h"
#include "controls/grid/GridSortValue.h"
#include "platform/OleColor.h"

#include <algorithm>
#include <numeric>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::TagNumber(const QString& tag)
{
    const QString t = tag.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        neg = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    while (i < t.size() && t[i].isDigit() && v < 100000000) {
        v = v * 10 + t[i].digitValue();
        ++i;
    }
    return int(neg ? -v : v);
}

void GridModel::SetRows(int n)
{
    n = std::max(n, 0);
    const int cur = Rows();
    if (n > cur) {
        beginInsertRows(QModelIndex(), cur, n - 1);
        m_rows.resize(size_t(n));
        m_cells.resize(size_t(n) * m_cols.size());
        endInsertRows();
    } else if (n < cur) {
        beginRemoveRows(QModelIndex(), n, cur - 1);
        m_rows.resize(size_t(n));
        m_cells.resize(size_t(n) * m_cols.size());
        endRemoveRows();
    }
}

bool GridModel::AddRow(int pos)
{
    if (pos == -1)
        pos = Rows() + 1;
    if (pos < 1 || pos > Rows() + 1)
        return false;
    beginInsertRows(QModelIndex(), pos - 1, pos - 1);
    m_rows.insert(m_rows.begin() + (pos - 1), GridRow());
    m_cells.insert(m_cells.begin() + std::ptrdiff_t(size_t(pos - 1) * m_cols.size()), m_cols.size(), GridCell());
    endInsertRows();
    return true;
}

bool GridModel::RemoveRow(int r)
{
    if (!ValidRow(r))
        return false;
    beginRemoveRows(QModelIndex(), r - 1, r - 1);
    m_rows.erase(m_rows.begin() + (r - 1));
    const auto first = m_cells.begin() + std::ptrdiff_t(size_t(r - 1) * m_cols.size());
    m_cells.erase(first, first + std::ptrdiff_t(m_cols.size()));
    endRemoveRows();
    return true;
}

void GridModel::ClearGrid(bool removeCols)
{
    beginResetModel();
    m_rows.clear();
    m_cells.clear();
    if (removeCols) {
        m_cols.clear();
        m_sortKeys.Clear();
    }
    endResetModel();
}

void GridModel::AddColumn(const QString& key, const QString& header)
{
    const int c = Cols();
    beginInsertColumns(QModelIndex(), c, c);
    GridColumn col;
    col.key = key;
    col.header = header;
    const size_t oldCols = m_cols.size();
    m_cols.push_back(col);
    if (!m_rows.empty()) {
        CellBlock cells(m_rows.size() * m_cols.size());
        for (size_t r = 0; r < m_rows.size(); ++r)
            for (size_t i = 0; i < oldCols; ++i)
                cells[r * m_cols.size() + i] = std::move(m_cells[r * oldCols + i]);
        m_cells.swap(cells);
    }
    endInsertColumns();
}

bool GridModel::RemoveColumn(int c)
{
    if (!ValidCol(c))
        return false;
    beginRemoveColumns(QModelIndex(), c - 1, c - 1);
    const size_t oldCols = m_cols.size();
    m_cols.erase(m_cols.begin() + (c - 1));
    CellBlock cells;
    cells.reserve(m_rows.size() * m_cols.size());
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (i % oldCols != size_t(c - 1))
            cells.push_back(std::move(m_cells[i]));
    m_cells.swap(cells);
    m_sortKeys.ColumnRemoved(c);
    endRemoveColumns();
    return true;
}

int GridModel::ColumnOfKey(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].key == key)
            return int(i) + 1;
    return 0;
}

int GridModel::ColumnFromText(const QString& colText) const
{
    bool ok = false;
    const int n = colText.trimmed().toInt(&ok);
    if (ok)
        return ValidCol(n) ? n : 0;
    return ColumnOfKey(colText);
}

void GridModel::ColumnChanged(int c)
{
    emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
}

void GridModel::SetHeader(int c, const QString& text)
{
    if (!ValidCol(c))
        return;
    m_cols[size_t(c - 1)].header = text;
    ColumnChanged(c);
}

void GridModel::SetTag(int c, const QString& tag)
{
    if (!ValidCol(c))
        return;
    auto& col = m_cols[size_t(c - 1)];
    const bool wasCheck = col.tagNumber == 3;
    col.tag = tag;
    col.tagNumber = TagNumber(tag);
    if (wasCheck != (col.tagNumber == 3) && !m_rows.empty() && m_redraw)
        emit dataChanged(index(0, c - 1), index(Rows() - 1, c - 1));
}

void GridModel::SetSortType(int c, int type)
{
    if (ValidCol(c))
        m_cols[size_t(c - 1)].sortType = type;
}

void GridModel::SetSortOrder(int c, int order)
{
    if (ValidCol(c))
        m_cols[size_t(c - 1)].sortOrder = order;
}

void GridModel::SetHeaderImage(int c, int image)
{
    if (!ValidCol(c) || m_cols[size_t(c - 1)].headerImage == image)
        return;
    m_cols[size_t(c - 1)].headerImage = image;
    ColumnChanged(c);
}

void GridModel::SetColumnAlign(int c, int align)
{
    if (!ValidCol(c))
        return;
    m_cols[size_t(c - 1)].align = align;
    ColumnChanged(c);
    if (!m_rows.empty() && m_redraw)
        emit dataChanged(index(0, c - 1), index(Rows() - 1, c - 1), {Qt::TextAlignmentRole});
}

void GridModel::SetGrouped(int c, bool grouped)
{
    if (ValidCol(c))
        m_cols[size_t(c - 1)].grouped = grouped;
}

void GridModel::SetColumnFlag(int c, bool flag)
{
    if (ValidCol(c))
        m_cols[size_t(c - 1)].flag = flag;
}

const GridCell* GridModel::Cell(int r, int c) const
{
    if (!ValidCell(r, c))
        return nullptr;
    return &m_cells[At(r, c)];
}

GridCell* GridModel::MutableCell(int r, int c)
{
    if (!ValidCell(r, c))
        return nullptr;
    return &m_cells[At(r, c)];
}

void GridModel::CellChanged(int r, int c)
{
    if (m_redraw) {
        const QModelIndex i = index(r - 1, c - 1);
        emit dataChanged(i, i);
    } else {
        m_dirty = true;
    }
}

QString GridModel::Text(int r, int c) const
{
    const GridCell* cell = Cell(r, c);
    return cell ? cell->text : QString();
}

void GridModel::SetText(int r, int c, const QString& text)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->text = text;
        CellChanged(r, c);
    }
}

void GridModel::SetIcon(int r, int c, int icon)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->icon = icon;
        CellChanged(r, c);
    }
}

void GridModel::SetCellItemData(int r, int c, qint32 v)
{
    if (GridCell* cell = MutableCell(r, c))
        cell->itemData = v;
}

void GridModel::SetIndent(int r, int c, int indent)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->indent = qint16(qBound(0, indent, 1000));
        CellChanged(r, c);
    }
}

void GridModel::SetBackColor(int r, int c, int color)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->backColor = color;
        CellChanged(r, c);
    }
}

void GridModel::SetForeColor(int r, int c, int color)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->foreColor = color;
        CellChanged(r, c);
    }
}

void GridModel::SetCellAlign(int r, int c, int align)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->align = qint8(qBound(-1, align, 100));
        CellChanged(r, c);
    }
}

void GridModel::SetFontFlag(int r, int c, FontFlag f, bool on)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->fontFlags = on ? quint8(cell->fontFlags | f) : quint8(cell->fontFlags & ~f);
        CellChanged(r, c);
    }
}

void GridModel::SetCellDetails(int r, int c, const QString& text, int icon, int back, int fore, int indent)
{
    if (GridCell* cell = MutableCell(r, c)) {
        cell->text = text;
        cell->icon = icon;
        cell->backColor = back;
        cell->foreColor = fore;
        cell->indent = qint16(qBound(0, indent, 1000));
        CellChanged(r, c);
    }
}

void GridModel::SetRowVisible(int r, bool visible)
{
    if (!ValidRow(r) || m_rows[size_t(r - 1)].visible == visible)
        return;
    m_rows[size_t(r - 1)].visible = visible;
    if (m_redraw)
        emit rowVisibilityChanged(r);
    else
        m_dirty = true;
}

void GridModel::SetRowItemData(int r, qint32 v)
{
    if (ValidRow(r))
        m_rows[size_t(r - 1)].itemData = v;
}

void GridModel::SwapRowContents(int a, int b)
{
    if (!ValidRow(a) || !ValidRow(b) || a == b)
        return;
    auto& ra = m_rows[size_t(a - 1)];
    auto& rb = m_rows[size_t(b - 1)];
    for (int c = 1; c <= Cols(); ++c) {
        GridCell& ca = m_cells[At(a, c)];
        GridCell& cb = m_cells[At(b, c)];
        std::swap(ca.text, cb.text);
        std::swap(ca.icon, cb.icon);
        std::swap(ca.itemData, cb.itemData);
    }
    std::swap(ra.itemData, rb.itemData);
    if (m_redraw && Cols() > 0) {
        emit dataChanged(index(a - 1, 0), index(a - 1, Cols() - 1));
        emit dataChanged(index(b - 1, 0), index(b - 1, Cols() - 1));
    } else {
        m_dirty = true;
    }
}

void GridModel::SetRedraw(bool on)
{
    if (m_redraw == on)
        return;
    m_redraw = on;
    if (on && m_dirty) {
        m_dirty = false;
        if (Rows() > 0 && Cols() > 0)
            emit dataChanged(index(0, 0), index(Rows() - 1, Cols() - 1));
        emit rowVisibilityChanged(0);
    }
    emit redrawChanged(on);
}

void GridModel::Sort()
{
    const auto& keys = m_sortKeys.Keys();
    const int n = Rows();
    if (n < 2 || keys.isEmpty())
        return;
    int checked = -2;
    GridImages::CellIndex(QStringLiteral("CHECKED"), &checked);

    // order[i]: the row now at position i. Keys are applied last to first, each by a stable
    // sort, so earlier keys decide and equal keys keep the rows' current order.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    struct Entry {
        GridSortValue value;
        int row;
    };
    std::vector<Entry, BlockAllocator<Entry>> entries(static_cast<size_t>(n));
    bool sorted = false;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        if (!ValidCol(k->column))
            continue;
        for (size_t i = 0; i < size_t(n); ++i) {
            const GridCell& cell = m_cells[At(order[i], k->column)];
            entries[i].value = GridSortValue::Make(k->sortType, cell.text, cell.icon == checked);
            entries[i].row = order[i];
        }
        if (k->order == 2)
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return GridSortValue::Compare(b.value, a.value) < 0;
            });
        else
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return GridSortValue::Compare(a.value, b.value) < 0;
            });
        for (size_t i = 0; i < size_t(n); ++i)
            order[i] = entries[i].row;
        sorted = true;
    }
    if (!sorted)
        return;
    for (auto& o : order)
        --o; // from here on 0-based positions

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPos(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        newPos[size_t(order[size_t(i)])] = i;
    // Rows move in place, cycle by cycle: position i takes the row that was at order[i].
    const size_t nc = m_cols.size();
    std::vector<GridCell> held(nc);
    std::vector<bool> done(static_cast<size_t>(n), false);
    for (size_t start = 0; start < size_t(n); ++start) {
        if (done[start] || size_t(order[start]) == start) {
            done[start] = true;
            continue;
        }
        const GridRow heldRow = m_rows[start];
        for (size_t c = 0; c < nc; ++c)
            held[c] = std::move(m_cells[start * nc + c]);
        size_t j = start;
        for (;;) {
            const size_t from = size_t(order[j]);
            done[j] = true;
            if (from == start) {
                m_rows[j] = heldRow;
                for (size_t c = 0; c < nc; ++c)
                    m_cells[j * nc + c] = std::move(held[c]);
                break;
            }
            m_rows[j] = m_rows[from];
            for (size_t c = 0; c < nc; ++c)
                m_cells[j * nc + c] = std::move(m_cells[from * nc + c]);
            j = from;
        }
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newPos[size_t(i.row())], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit rowVisibilityChanged(0);
}

void GridModel::SetBaseFont(const QFont& f)
{
    m_font = f;
    if (Rows() > 0 && Cols() > 0 && m_redraw)
        emit dataChanged(index(0, 0), index(Rows() - 1, Cols() - 1), {Qt::FontRole});
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows(); }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Cols(); }

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const GridCell* cell = Cell(index.row() + 1, index.column() + 1);
    if (!cell)
        return QVariant();
    const GridColumn& col = m_cols[size_t(index.column())];
    const bool check = col.tagNumber == 3;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        if (role == Qt::ToolTipRole && cell->text.size() < 40)
            return QVariant();
        return check ? QVariant() : QVariant(cell->text);
    case Qt::DecorationRole:
        if (check || cell->icon < 0)
            return QVariant();
        return GridImages::CellIcon(cell->icon);
    case CheckColumnRole:
        if (!check)
            return QVariant();
        {
            int checkedIndex = -2;
            GridImages::CellIndex(QStringLiteral("CHECKED"), &checkedIndex);
            return cell->icon == checkedIndex;
        }
    case Qt::BackgroundRole:
        return cell->backColor == -1 ? QVariant() : QVariant(OleColor::ToQColor(cell->backColor));
    case Qt::ForegroundRole:
        return cell->foreColor == -1 ? QVariant() : QVariant(OleColor::ToQColor(cell->foreColor));
    case Qt::FontRole:
        if (cell->fontFlags == 0)
            return QVariant();
        {
            QFont f = m_font;
            f.setBold(cell->fontFlags & Bold);
            f.setItalic(cell->fontFlags & Italic);
            f.setUnderline(cell->fontFlags & Underline);
            return f;
        }
    case Qt::TextAlignmentRole: {
        Qt::Alignment h = Qt::AlignLeft;
        if (cell->align >= 0)
            h = cell->align == 1 ? Qt::AlignRight : (cell->align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        else
            h = col.align == 2 ? Qt::AlignRight : (col.align == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        return int(h | Qt::AlignVCenter);
    }
    case IndentRole:
        return int(cell->indent);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return QVariant();
    }
    const GridColumn* col = Column(section + 1);
    if (!col)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return col->header;
    case Qt::DecorationRole:
        return col->headerImage < 0 ? QVariant() : QVariant(GridImages::HeaderIcon(col->headerImage));
    case Qt::TextAlignmentRole: {
        const Qt::Alignment h = col->align == 2 ? Qt::AlignRight : (col->align == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        return int(h | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}
