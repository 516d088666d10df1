#include "schema/PartitionGrids.h"

PartitionGrids::PartitionGrids(Variant variant) : m_variant(variant)
{
    Reset();
}

void PartitionGrids::SetMode(Mode mode)
{
    m_mode = mode;
    if (mode != Mode::Local)
        Reset();
}

void PartitionGrids::Reset()
{
    m_columns = {QStringList{QString(), QString()}};
    m_headers = QStringList{QStringLiteral("Partition Name"), QStringLiteral("Tablespace"), QString()};
    m_rows = {QStringList{QString(), QString(), QString()}};
}

void PartitionGrids::SetCell(int row, int cell, const QString& text)
{
    if (row >= 0 && row < m_rows.size() && cell >= 0 && cell < m_rows[row].size())
        m_rows[row][cell] = text;
}

QString PartitionGrids::ValueHeader(const QString& column, Mode mode)
{
    if (mode == Mode::Range)
        return column + QStringLiteral("-High Values");
    if (mode == Mode::List)
        return column + QStringLiteral("-List Values");
    return QString();
}

void PartitionGrids::ChooseColumn(int row, const QString& name, const QString& datatype)
{
    if (m_mode == Mode::Local || row < 0 || row >= m_columns.size())
        return;
    m_columns[row] = QStringList{name, datatype};
    if (m_mode != Mode::Hash && ValueCell(row) < m_headers.size())
        m_headers[ValueCell(row)] = ValueHeader(name, m_mode);
    const bool tableList = m_variant == Variant::Table && m_mode == Mode::List;
    if (row == m_columns.size() - 1 && !tableList)
        AddColumnRow();
}

void PartitionGrids::TypeColumnName(int row, const QString& name)
{
    if (m_mode != Mode::Local && row >= 0 && row < m_columns.size())
        m_columns[row][0] = name;
}

QString PartitionGrids::AddColumnRow()
{
    if (m_mode == Mode::Local)
        return QString();
    if (m_variant == Variant::Table && m_mode == Mode::List)
        return QStringLiteral("List Partition can only have one partition column!");
    m_columns.append(QStringList{QString(), QString()});
    if (m_mode == Mode::Range) {
        m_headers.append(QString());
        for (QStringList& r : m_rows)
            r.append(QString());
    }
    return QString();
}

void PartitionGrids::DeleteColumnRow(int row)
{
    if (m_mode == Mode::Local || row < 0 || row >= m_columns.size())
        return;
    if (m_columns.size() == 1) {
        m_columns[0] = QStringList{QString(), QString()};
        m_rows = {QStringList()};
        for (int i = 0; i < m_headers.size(); ++i)
            m_rows[0] << QString();
        m_headers[2].clear();
        return;
    }
    m_columns.remove(row);
    if (m_mode == Mode::Range) {
        QVector<QStringList> grid{m_headers};
        grid += m_rows;
        RemoveGridColumn(grid, ValueCell(row));
        m_headers = grid.takeFirst();
        m_rows = grid;
    }
}

void PartitionGrids::AddPartitionRow()
{
    QStringList r;
    for (int i = 0; i < m_headers.size(); ++i)
        r << QString();
    m_rows.append(r);
}

void PartitionGrids::DeletePartitionRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows.size() == 1) {
        for (QString& c : m_rows[0])
            c.clear();
        return;
    }
    m_rows.remove(row);
}

void PartitionGrids::RemoveGridColumn(QVector<QStringList>& grid, int column)
{
    for (QStringList& r : grid)
        if (column >= 0 && column < r.size())
            r.removeAt(column);
}

void PartitionGrids::LoadLocal(const QVector<QStringList>& columns, const QVector<QStringList>& partitions)
{
    m_mode = Mode::Local;
    m_columns.clear();
    for (const QStringList& c : columns)
        m_columns.append(QStringList{c.value(0), c.value(1)});
    m_headers = QStringList{QStringLiteral("Partition Name"), QStringLiteral("Tablespace"), m_headers.value(2)};
    m_rows.clear();
    for (const QStringList& p : partitions)
        m_rows.append(QStringList{p.value(0), p.value(1), p.value(2)});
}

QStringList PartitionGrids::KeyColumns() const
{
    QStringList out;
    for (const QStringList& c : m_columns)
        if (!c.value(0).isEmpty())
            out << c.value(0);
    return out;
}

QVector<TablePartition> PartitionGrids::Design() const
{
    QVector<TablePartition> out;
    for (const QStringList& r : m_rows) {
        TablePartition p;
        p.name = r.value(0);
        p.tablespace = r.value(1);
        if (m_mode != Mode::Local && m_mode != Mode::Hash)
            for (int c = 2; c < m_headers.size(); ++c)
                if (!m_headers[c].isEmpty())
                    p.values << r.value(c);
        out << p;
    }
    return out;
}

QString PartitionGrids::ToDateText(const QDate& date)
{
    return QStringLiteral("TO_DATE('%1/%2/%3','YYYY/MM/DD')").arg(date.year()).arg(date.month()).arg(date.day());
}
