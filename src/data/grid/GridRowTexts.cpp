#include "data/grid/GridRowTexts.h"

#include "common/FieldText.h"
#include "data/grid/ucEditFlex.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"

bool GridRowTexts::CanLoadByKey() const
{
    return m_grid.sqldynaset && !(m_grid.sqldynaset->Options() & OraDyn::NoCache);
}

bool GridRowTexts::Texts(qint64 first, int count, std::vector<std::vector<QString>>& rows)
{
    if (!CanLoadByKey() || m_grid.IsReadingAhead())
        return false;
    OraDynaset& dyn = *m_grid.sqldynaset;
    if (dyn.EditMode() != 0)
        return false;
    rows.assign(size_t(count), {});
    const qint64 fetched = dyn.FetchedCount();
    if (first > fetched || first + count <= 1)
        return true;
    FlexGrid* g = m_grid.MSFlexGrid1;
    std::vector<int> fields(size_t(qMax(g->Cols(), 1)), 0);
    for (int c = 1; c < g->Cols(); ++c)
        fields[size_t(c)] = int(g->ColData(c));
    const bool atEnd = dyn.IsEOF();
    const bool atStart = dyn.IsBOF();
    const qint64 at = dyn.RowPosition();
    try {
        for (int i = 0; i < count; ++i) {
            const qint64 key = first + i;
            if (key < 1 || key > fetched)
                continue;
            dyn.MoveTo(key);
            if (dyn.IsEOF() || dyn.RowPosition() != key)
                continue; // a deleted record's number
            std::vector<QString>& cells = rows[size_t(i)];
            cells.resize(fields.size());
            cells[0] = QString::number(key);
            for (size_t c = 1; c < fields.size(); ++c)
                cells[c] = GetFieldText(dyn, fields[c]);
        }
        // Back where it stood: at the end it has fetched every row, so this fetches none.
        if (atStart && !atEnd)
            dyn.MoveTo(0);
        else
            dyn.MoveTo(atEnd ? fetched + 1 : at);
    } catch (...) {
        return false;
    }
    return true;
}
