/*
 * Rows and columns count from 1 here, while the lists beneath count from 0. Cell reads go through
 * At and cell writes through Ref, and both throw for a row outside the list.
 */
#include "common/TreeGridRows.h"

#include <stdexcept>

void TreeGridRows::SetRows(int rows)
{
    if (rows < 0)
        rows = 0;
    while (m_rows.size() > rows)
        m_rows.removeLast();
    while (m_rows.size() < rows)
        m_rows.append(RowData());
    // Shrinking from 5 rows to 3 moves a current row of 5 to 3.
    if (m_row > rows)
        m_row = rows;
}

const TreeGridRows::RowData& TreeGridRows::At(int row) const
{
    if (row < 1 || row > m_rows.size())
        throw std::out_of_range("row out of range");
    return m_rows.at(row - 1);
}

TreeGridRows::RowData& TreeGridRows::Ref(int row)
{
    if (row < 1 || row > m_rows.size())
        throw std::out_of_range("row out of range");
    return m_rows[row - 1];
}

QString TreeGridRows::TextMatrix(int row, int col) const
{
    const RowData& r = At(row);
    return col >= 1 && col <= r.texts.size() ? r.texts.at(col - 1) : QString();
}

void TreeGridRows::SetTextMatrix(int row, int col, const QString& text)
{
    if (col < 1 || col > m_cols)
        throw std::out_of_range("column out of range");
    RowData& r = Ref(row);
    // Texts fill on demand: writing column 3 of a row with one text first pads it to three.
    while (r.texts.size() < col)
        r.texts.append(QString());
    r.texts[col - 1] = text;
}

int TreeGridRows::AddRow(const RowData& data)
{
    m_rows.append(data);
    return int(m_rows.size());
}
