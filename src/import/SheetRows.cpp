#include "import/SheetRows.h"

#include "import/FieldNames.h"

namespace {
bool Empty(const QVector<OraValue>& cells)
{
    for (const OraValue& v : cells)
        if (!v.IsNull())
            return false;
    return true;
}
} // namespace

bool SheetRows::NextFilled(QVector<OraValue>& cells)
{
    while (ReadRow(cells))
        if (!Empty(cells))
            return true;
    return false;
}

void SheetRows::Prepare(bool header)
{
    m_header = header;
    Restart();
    QStringList headerNames;
    QVector<OraValue> cells;
    int widest = 0;
    if (header && NextFilled(cells)) {
        for (const OraValue& v : cells)
            headerNames << v.ToString();
        while (!headerNames.isEmpty() && headerNames.last().isEmpty())
            headerNames.removeLast();
    }
    while (NextFilled(cells)) {
        ++m_count;
        int last = int(cells.size());
        while (last > 0 && cells[last - 1].IsNull())
            --last;
        widest = qMax(widest, last);
    }
    m_names = FieldNames::FromHeader(headerNames, widest);
    MoveFirst();
}

void SheetRows::MoveFirst()
{
    Restart();
    QVector<OraValue> skipped;
    if (m_header)
        NextFilled(skipped);
    MoveNext();
}

void SheetRows::MoveNext()
{
    m_eof = !NextFilled(m_row);
    if (!m_eof && m_row.size() > m_names.size())
        m_row.resize(m_names.size());
}
