#include "controls/shared/EditGridModel.h"

#include "controls/shared/ControlError.h"

#include <QFont>

EditGridModel::EditGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_cols = 4;
    m_colData.fill(0, m_cols);
    m_colAlign.fill(Qt::AlignLeft | Qt::AlignVCenter, m_cols);
    m_rows = {NewRow(), NewRow()};
}

EditGridModel::RowRec EditGridModel::NewRow() const
{
    RowRec r;
    r.cells.resize(m_cols);
    return r;
}

void EditGridModel::CheckRow(int r) const
{
    if (r < 0 || r >= Rows())
        throw ControlError(30009, QStringLiteral("Invalid Row value"));
}

void EditGridModel::CheckCol(int c) const
{
    if (c < 0 || c >= m_cols)
        throw ControlError(30010, QStringLiteral("Invalid Col value"));
}

EditGridModel::Cell& EditGridModel::CellAt(int r, int c)
{
    CheckRow(r);
    CheckCol(c);
    return m_rows[r].cells[c];
}

const EditGridModel::Cell& EditGridModel::CellAt(int r, int c) const
{
    CheckRow(r);
    CheckCol(c);
    return m_rows[r].cells[c];
}

void EditGridModel::SetRows(int rows)
{
    if (rows < 1)
        throw ControlError(30009, QStringLiteral("Invalid Row value"));
    const int old = Rows();
    if (rows > old) {
        beginInsertRows(QModelIndex(), old - 1, rows - 2);
        while (Rows() < rows)
            m_rows.append(NewRow());
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows(QModelIndex(), rows - 1, old - 2);
        m_rows.resize(rows);
        endRemoveRows();
        if (m_row >= rows)
            SetRow(rows - 1);
    }
}

void EditGridModel::SetCols(int cols)
{
    if (cols < 1)
        throw ControlError(30010, QStringLiteral("Invalid Col value"));
    if (cols == m_cols)
        return;
    const int old = m_cols;
    if (cols > old)
        beginInsertColumns(QModelIndex(), old - 1, cols - 2);
    else
        beginRemoveColumns(QModelIndex(), cols - 1, old - 2);
    m_cols = cols;
    for (RowRec& r : m_rows)
        r.cells.resize(cols);
    m_colData.resize(cols);
    m_colAlign.resize(cols);
    for (int c = old; c < cols; ++c) {
        m_colData[c] = 0;
        m_colAlign[c] = Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (cols > old)
        endInsertColumns();
    else
        endRemoveColumns();
    if (m_col >= cols)
        SetCol(cols - 1);
}

QString EditGridModel::TextMatrix(int r, int c) const
{
    return CellAt(r, c).text;
}

void EditGridModel::SetTextMatrix(int r, int c, const QString& text)
{
    CellAt(r, c).text = text;
    CellChanged(r, c);
}

int EditGridModel::RowData(int r) const
{
    CheckRow(r);
    return m_rows[r].rowData;
}

void EditGridModel::SetRowData(int r, int value)
{
    CheckRow(r);
    m_rows[r].rowData = value;
}

int EditGridModel::ColData(int c) const
{
    CheckCol(c);
    return m_colData[c];
}

void EditGridModel::SetColData(int c, int value)
{
    CheckCol(c);
    m_colData[c] = value;
}

EditGridModel::Picture EditGridModel::CellPicture(int r, int c) const
{
    return CellAt(r, c).picture;
}

void EditGridModel::SetCellPicture(int r, int c, Picture picture)
{
    CellAt(r, c).picture = picture;
    CellChanged(r, c);
}

void EditGridModel::SetCellBackColor(int r, int c, const QColor& colour)
{
    CellAt(r, c).back = colour;
    CellChanged(r, c);
}

void EditGridModel::SetCellForeColor(int r, int c, const QColor& colour)
{
    CellAt(r, c).fore = colour;
    CellChanged(r, c);
}

bool EditGridModel::CellFontBold(int r, int c) const
{
    return CellAt(r, c).bold;
}

void EditGridModel::SetCellFontBold(int r, int c, bool bold)
{
    CellAt(r, c).bold = bold;
    CellChanged(r, c);
}

void EditGridModel::SetColAlignment(int c, Qt::Alignment alignment)
{
    CheckCol(c);
    m_colAlign[c] = alignment;
    if (Rows() > 1 && c > 0)
        emit dataChanged(index(0, c - 1), index(Rows() - 2, c - 1));
}

void EditGridModel::SetPictures(const QIcon& unchecked, const QIcon& checked)
{
    m_unchecked = unchecked;
    m_checked = checked;
}

void EditGridModel::CellChanged(int r, int c)
{
    if (r == 0 && c > 0)
        emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (c == 0 && r > 0)
        emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
    else if (r > 0 && c > 0)
        emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1));
}

void EditGridModel::AddItem(const QString& text, int idx)
{
    if (idx < 0)
        idx = Rows();
    if (idx < 1 || idx > Rows())
        throw ControlError(30009, QStringLiteral("Invalid Row value"));
    RowRec row = NewRow();
    const QStringList fields = text.split(QLatin1Char('\t'));
    for (int c = 0; c < m_cols && c < fields.size(); ++c)
        row.cells[c].text = fields[c];
    beginInsertRows(QModelIndex(), idx - 1, idx - 1);
    m_rows.insert(idx, row);
    endInsertRows();
}

void EditGridModel::RemoveItem(int r)
{
    if (r < 1 || r >= Rows())
        throw ControlError(30009, QStringLiteral("Invalid Row value"));
    beginRemoveRows(QModelIndex(), r - 1, r - 1);
    m_rows.remove(r);
    endRemoveRows();
    if (m_row >= Rows())
        SetRow(Rows() - 1);
}

void EditGridModel::SetRow(int r)
{
    CheckRow(r);
    if (r == m_row)
        return;
    m_row = r;
    emit CurrentCellChanged();
}

void EditGridModel::SetCol(int c)
{
    CheckCol(c);
    if (c == m_col)
        return;
    m_col = c;
    emit CurrentCellChanged();
}

void EditGridModel::SetCurrent(int r, int c)
{
    CheckRow(r);
    CheckCol(c);
    if (r == m_row && c == m_col)
        return;
    m_row = r;
    m_col = c;
    emit CurrentCellChanged();
}

void EditGridModel::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    emit RedrawChanged(on);
}

QString EditGridModel::Clip(int r1, int c1, int r2, int c2) const
{
    QStringList lines;
    for (int r = qMin(r1, r2); r <= qMax(r1, r2); ++r) {
        QStringList cells;
        for (int c = qMin(c1, c2); c <= qMax(c1, c2); ++c)
            cells << TextMatrix(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\r'));
}

bool EditGridModel::RowIsEmpty(int r) const
{
    for (int c = 1; c < m_cols; ++c)
        if (!TextMatrix(r, c).isEmpty())
            return false;
    return true;
}

void EditGridModel::DrawBox(int r, int chkBoxCol, int chk)
{
    SetCellPicture(r, chkBoxCol, chk != 0 ? Picture::Checked : Picture::Unchecked);
    SetRowData(r, chk != 0 ? 1 : 0);
}

void EditGridModel::ClearAll(int chkBoxCol, bool allowZeroRow)
{
    if (allowZeroRow) {
        SetRows(1);
        return;
    }
    SetRows(2);
    for (int c = 1; c < m_cols; ++c)
        SetTextMatrix(1, c, QString());
    if (chkBoxCol >= 0) {
        SetCurrent(1, chkBoxCol);
        DrawBox(1, chkBoxCol, 1);
        SetCol(1);
    }
}

void EditGridModel::AddEmptyRow(int chkBoxCol, int chk, bool allowEmptyRow)
{
    if (Rows() == 2 && !allowEmptyRow && RowIsEmpty(1)) {
        if (chkBoxCol >= 0) {
            SetCurrent(1, chkBoxCol);
            DrawBox(1, chkBoxCol, chk);
        }
        return;
    }
    SetRows(Rows() + 1);
    if (chkBoxCol >= 0) {
        const int r = m_row, c = m_col;
        SetRedraw(false);
        DrawBox(Rows() - 1, chkBoxCol, chk);
        SetCurrent(r, c);
        SetRedraw(true);
    }
}

void EditGridModel::InsertEmptyRow(int chkBoxCol, int chk)
{
    const int at = m_row + 1;
    AddItem(QString(), at);
    if (chkBoxCol >= 0) {
        SetRow(at);
        SetRedraw(false);
        SetCol(chkBoxCol);
        DrawBox(at, chkBoxCol, chk);
        SetRedraw(true);
    }
}

void EditGridModel::SetCheckBox(int chkBoxCol, int pRow, int pChk)
{
    if (chkBoxCol < 0)
        return;
    SetRedraw(false);
    const int r = m_row, c = m_col;
    try {
        DrawBox(pRow, chkBoxCol, pChk);
    } catch (const ControlError&) {
    }
    try {
        SetCurrent(r, c);
    } catch (const ControlError&) {
    }
    SetRedraw(true);
}

void EditGridModel::DeleteRow(int R, bool allowZeroRow)
{
    if (Rows() < 3) {
        if (allowZeroRow) {
            SetRows(1);
        } else {
            for (int c = 1; c < m_cols; ++c)
                SetTextMatrix(1, c, QString());
            SetCurrent(1, 1);
        }
        return;
    }
    RemoveItem(R);
}

void EditGridModel::MoveRow(int chkBoxCol, int r1, int r2)
{
    SetRedraw(false);
    const int r = m_row, c = m_col;
    QString text;
    int data = 0;
    bool read = true;
    try {
        for (int col = 1; col < m_cols; ++col)
            text += QLatin1Char('\t') + TextMatrix(r1, col);
        data = RowData(r1);
    } catch (const ControlError&) {
        read = false;
    }
    bool inserted = false;
    if (read) {
        try {
            AddItem(text, r2);
            inserted = true;
        } catch (const ControlError&) {
        }
    }
    if (inserted) {
        SetCheckBox(chkBoxCol, r2, data);
        SetRedraw(false);
        try {
            RemoveItem(r1 < r2 ? r1 : r1 + 1);
        } catch (const ControlError&) {
        }
    }
    // The current cell stays where it was by number.
    if (r < Rows() && c < m_cols) {
        m_row = r;
        m_col = c;
    }
    SetRedraw(true);
}

void EditGridModel::MoveUp(int chkBoxCol)
{
    if (m_row <= 1 || Rows() < 3)
        return;
    MoveRow(chkBoxCol, m_row, m_row - 1);
    SetRow(m_row - 1);
}

void EditGridModel::MoveDown(int chkBoxCol)
{
    if (m_row >= Rows() - 1 || Rows() < 3)
        return;
    MoveRow(chkBoxCol, m_row + 1, m_row);
    SetRow(m_row + 1);
}

void EditGridModel::ToggleBox(int chkBoxCol, int r)
{
    SetRedraw(false);
    SetRow(r);
    const int state = RowData(r) != 0 ? 0 : 1;
    DrawBox(r, chkBoxCol, state);
    if (r == 0)
        for (int i = 1; i < Rows(); ++i)
            DrawBox(i, chkBoxCol, state);
    SetRedraw(true);
    if (chkBoxCol + 1 < m_cols)
        SetCol(chkBoxCol + 1);
}

int EditGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows() - 1; }

int EditGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols - 1; }

QVariant EditGridModel::CellValue(int r, int c, int role) const
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return {};
    const Cell& cell = m_rows[r].cells[c];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cell.text.isEmpty() ? QVariant() : QVariant(cell.text);
    case Qt::DecorationRole:
        if (cell.picture == Picture::Checked)
            return m_checked;
        if (cell.picture == Picture::Unchecked)
            return m_unchecked;
        return {};
    case Qt::BackgroundRole:
        return cell.back.isValid() ? QVariant(cell.back) : QVariant();
    case Qt::ForegroundRole:
        return cell.fore.isValid() ? QVariant(cell.fore) : QVariant();
    case Qt::FontRole: {
        if (!cell.bold)
            return {};
        // Only the weight is set, so the view's own family and size stay.
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(m_colAlign[c]);
    default:
        return {};
    }
}

QVariant EditGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return CellValue(index.row() + 1, index.column() + 1, role);
}

QVariant EditGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Horizontal)
        return CellValue(0, section + 1, role);
    return CellValue(section + 1, 0, role);
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
