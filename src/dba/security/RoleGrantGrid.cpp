#include "dba/security/RoleGrantGrid.h"

#include "controls/flexgrid/FlexGrid.h"
#include "dba/security/SortedGridItems.h"

namespace {
const QString kYes = QStringLiteral("Yes");
}

RoleGrantGrid::RoleGrantGrid(FlexGrid* grid, int nameCols, int optionCol, int typeCol)
    : m_grid(grid), m_nameCols(nameCols), m_optionCol(optionCol), m_typeCol(typeCol)
{
}

bool RoleGrantGrid::HasDataRow() const { return m_grid->Rows() > 1; }

void RoleGrantGrid::Load(const QVector<QStringList>& rows)
{
    const bool redraw = m_grid->Redraw();
    m_grid->setRedraw(false);
    m_grid->setRows(1);
    m_loadedOptions.clear();
    std::vector<FlexGrid::NewRow> fresh;
    fresh.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        FlexGrid::NewRow row;
        row.cells.assign(size_t(m_grid->Cols()), QString());
        int k = 0;
        for (int c = 1; c <= m_nameCols; ++c)
            row.cells[size_t(c)] = r.value(k++);
        if (m_optionCol > 0)
            row.cells[size_t(m_optionCol)] = r.value(k++);
        if (m_typeCol > 0)
            row.cells[size_t(m_typeCol)] = r.value(k++);
        row.rowData = i + 1;
        m_loadedOptions.insert(i + 1, m_optionCol > 0 ? row.cells[size_t(m_optionCol)] : QString());
        fresh.push_back(std::move(row));
    }
    m_grid->AppendRows(fresh);
    m_grid->setRedraw(redraw);
}

int RoleGrantGrid::Add(const QStringList& names, const QString& type)
{
    const int r = m_nameCols == 3 ? SortedGridItems::Add3(*m_grid, names.value(0), names.value(1), names.value(2))
                                  : SortedGridItems::Add(*m_grid, names.value(0));
    if (r < 1)
        return r;
    m_grid->setRowData(r, 0);
    if (m_optionCol > 0)
        m_grid->setTextMatrix(r, m_optionCol, QString());
    if (m_typeCol > 0)
        m_grid->setTextMatrix(r, m_typeCol, type);
    return r;
}

bool RoleGrantGrid::ToggleOption()
{
    const int r = m_grid->Row();
    if (!HasDataRow() || m_optionCol < 1 || m_grid->Col() != m_optionCol || r < 1)
        return false;
    m_grid->setTextMatrix(r, m_optionCol, m_grid->TextMatrix(r, m_optionCol) == kYes ? QString() : kYes);
    return true;
}

void RoleGrantGrid::RemoveCurrent()
{
    const int r = m_grid->Row();
    if (!HasDataRow() || r < 1 || r >= m_grid->Rows())
        return;
    if (m_grid->RowData(r) <= 0 && m_grid->Rows() == 2) {
        for (int c = 1; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(r, c, QString());
        m_grid->setRowHeightTwips(r, 0);
        return;
    }
    // the rows below a deleted row move up into its place
    int from = r + 1;
    if (m_grid->RowData(r) > 0) {
        m_grid->setRowHeightTwips(r, 0);
    } else {
        m_grid->RemoveItem(r);
        from = r;
    }
    int next = -1;
    for (int i = from; i < m_grid->Rows() && next < 0; ++i)
        if (m_grid->RowHeight(i) > 0)
            next = i;
    for (int i = r - 1; i >= 1 && next < 0; --i)
        if (m_grid->RowHeight(i) > 0)
            next = i;
    if (next > 0)
        m_grid->setRow(next);
}

QVector<GrantRowState> RoleGrantGrid::Rows() const
{
    QVector<GrantRowState> out;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        GrantRowState s;
        for (int c = 1; c <= m_nameCols; ++c)
            s.names << m_grid->TextMatrix(r, c);
        if (m_optionCol > 0)
            s.option = m_grid->TextMatrix(r, m_optionCol);
        if (m_typeCol > 0)
            s.type = m_grid->TextMatrix(r, m_typeCol);
        s.mark = int(m_grid->RowData(r));
        s.hidden = m_grid->RowHeight(r) == 0;
        s.loadedOption = m_loadedOptions.value(s.mark);
        out << s;
    }
    return out;
}
