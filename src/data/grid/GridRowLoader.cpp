#include "data/grid/GridRowLoader.h"

#include "common/FieldText.h"
#include "common/GridOptions.h"
#include "data/grid/GridPaintingOff.h"
#include "data/grid/GridRowTexts.h"
#include "data/grid/ucEditFlex.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>

namespace {
QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }
} // namespace

std::vector<int> GridRowLoader::ColumnFields() const
{
    std::vector<int> fields(size_t(qMax(m_grid.MSFlexGrid1->Cols(), 1)), 0);
    for (int c = 1; c < m_grid.MSFlexGrid1->Cols(); ++c)
        fields[size_t(c)] = int(m_grid.MSFlexGrid1->ColData(c));
    return fields;
}

FlexGrid::NewRow GridRowLoader::CurrentRecordRow(const std::vector<int>& fields) const
{
    OraDynaset& dyn = *m_grid.sqldynaset;
    FlexGrid::NewRow row;
    const qint64 pos = dyn.RowPosition();
    row.rowData = pos;
    // Rows the dynaset keeps are formatted when shown; without its cache, now.
    row.byKey = m_grid.m_texts->CanLoadByKey();
    if (!row.byKey) {
        row.cells.resize(fields.size());
        row.cells[0] = QString::number(pos);
        for (size_t c = 1; c < fields.size(); ++c)
            row.cells[c] = GetFieldText(dyn, fields[c]);
    }
    if (gRowColorEnabled && pos % 2 == 0)
        row.backColor = quint32(gRowColor);
    return row;
}

bool GridRowLoader::FetchNextRows(int count)
{
    WaitCursor wait;
    FlexGrid* g = m_grid.MSFlexGrid1;
    std::vector<FlexGrid::NewRow> batch;
    try {
        OraDynaset& dyn = *m_grid.sqldynaset;
        bool ok = false;
        const qint64 last = g->Rows() > 1 ? g->TextMatrix(g->Rows() - 1, 0).toLongLong(&ok) : 0;
        dyn.MoveTo(ok ? last + 1 : 1);
        GridPaintingOff off(g);
        const std::vector<int> fields = ColumnFields();
        batch.reserve(size_t(count));
        while (!dyn.IsEOF() && int(batch.size()) < count) {
            batch.push_back(CurrentRecordRow(fields));
            dyn.MoveNext();
        }
        g->AppendRows(batch);
        FitRowNumbers();
        return dyn.IsEOF();
    } catch (const std::exception& e) {
        g->AppendRows(batch);
        g->setRedraw(true);
        Dialogs::Get().MsgBox(ErrorText(e));
        return true;
    }
}

void GridRowLoader::FitRowNumbers()
{
    // The numbers grow as rows come in, and column 0 was sized for the first block: a number
    // cut at its end would read as another row's. Only ever wider, as the sizing measures.
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (g->Rows() < 2)
        return;
    const QFontMetrics fm(g->font());
    const int twips = Twips::FromPixelsX(fm.horizontalAdvance(g->TextMatrix(g->Rows() - 1, 0)) + fm.horizontalAdvance(QLatin1Char('W')));
    if (g->ColWidth(0) < twips)
        g->setColWidth(0, twips);
}

bool GridRowLoader::FetchAhead(qint64 n)
{
    // Reads the result up to row n (to its end for n < 0) on a worker; false when the step
    // is to end: the host bound another result or reloaded the grid meanwhile.
    const OraDynasetPtr dyn = m_grid.sqldynaset;
    if (!dyn || m_grid.m_busy)
        return false;
    if (n >= 0 && n < dyn->FetchedCount() + ucEditFlex::kWorkerAhead)
        return true;
    std::exception_ptr failure;
    m_grid.m_busy = true;
    // Every part of the control waits with the grid: the record view's buttons and the cell
    // button would reach the dynaset too.
    const bool disabled = m_grid.testAttribute(Qt::WA_ForceDisabled);
    m_grid.setEnabled(false);
    const QPointer<ucEditFlex> self(&m_grid);
    WorkerThread worker;
    worker.Run([dyn, n, &failure] {
        try {
            if (n < 0)
                dyn->RecordCount();
            else
                dyn->MoveTo(n);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (!self)
        return false;
    m_grid.setEnabled(!disabled);
    m_grid.m_busy = false;
    emit m_grid.ReadAheadEnded();
    if (!self)
        return false;
    const ucEditFlex::Reload pending = std::exchange(m_grid.m_pendingReload, ucEditFlex::Reload::None);
    if (pending == ucEditFlex::Reload::Record)
        m_grid.RefreshRecord();
    else if (pending != ucEditFlex::Reload::None)
        m_grid.Refresh(pending == ucEditFlex::Reload::Report);
    if (pending != ucEditFlex::Reload::None)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return m_grid.sqldynaset == dyn;
}

bool GridRowLoader::SeekRow(qint64 n)
{
    try {
        if (n < 1)
            return false;
        m_grid.sqldynaset->MoveTo(n);
        return m_grid.sqldynaset->RowPosition() == n && !m_grid.sqldynaset->IsEOF() && !m_grid.sqldynaset->IsBOF();
    } catch (...) {
        return false;
    }
}

int GridRowLoader::FetchPriorRows(int count)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    try {
        const int col = g->Col();
        const int row = g->Row();
        const qint64 p = m_grid.FirstLoadedRow() - 1;
        qint64 s = qMax<qint64>(1, p - count + 1);
        OraDynaset& dyn = *m_grid.sqldynaset;
        dyn.MoveTo(s);
        while (s > 0 && dyn.RowPosition() != s) {
            --s;
            dyn.MoveTo(s);
        }
        GridPaintingOff off(g);
        std::vector<FlexGrid::NewRow> batch;
        const std::vector<int> fields = ColumnFields();
        while (!dyn.IsEOF() && dyn.RowPosition() <= p) {
            batch.push_back(CurrentRecordRow(fields));
            dyn.MoveNext();
        }
        const int k = int(batch.size());
        g->InsertRows(1, batch);
        g->setCol(col);
        g->setRow(row + k);
        if (m_grid.gHighlightRow > 0)
            m_grid.gHighlightRow += k;
        return k;
    } catch (...) {
        g->setRedraw(true);
        return 0;
    }
}

bool GridRowLoader::ReloadAroundRow(qint64 n)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    const int col = g->Col();
    qint64 s = n - ucEditFlex::kWindow > 0 ? n - ucEditFlex::kWindow : 1;
    const qint64 e = n + ucEditFlex::kWindow;
    try {
        if (!FetchAhead(n))
            return false;
    } catch (...) {
        // SeekRow below tells the user.
    }
    if (!SeekRow(n)) {
        Dialogs::Get().MsgBox(QStringLiteral("Invalid Row"));
        return false;
    }
    std::vector<FlexGrid::NewRow> batch;
    int target = 0;
    bool replaced = false;
    auto applyBatch = [&]() {
        if (!replaced && !batch.empty()) {
            g->setRows(1);
            replaced = true;
        }
        g->AppendRows(batch);
        batch.clear();
    };
    try {
        OraDynaset& dyn = *m_grid.sqldynaset;
        dyn.MoveTo(s);
        GridPaintingOff off(g);
        const std::vector<int> fields = ColumnFields();
        while (!dyn.IsEOF()) {
            if (SeekRow(s)) {
                if (dyn.RowPosition() > e)
                    break;
                batch.push_back(CurrentRecordRow(fields));
                if (batch.back().rowData == n)
                    target = int(batch.size());
            }
            ++s;
        }
        applyBatch();
        g->setFixedRows(g->Rows() > 1 ? 1 : 0);
        m_grid.SizeColumns(g, -1, -1);
        m_grid.WidenColumn0();
        g->setCol(col);
    } catch (const std::exception& ex) {
        applyBatch();
        g->setRedraw(true);
        Dialogs::Get().MsgBox(ErrorText(ex));
        return true;
    }
    if (target > 0) {
        g->setTopRow(target);
        g->setRow(target);
    }
    if (gTitleHighlight)
        m_grid.HighlightCell();
    return m_grid.sqldynaset->IsEOF();
}

bool GridRowLoader::BeginStep()
{
    if (!m_grid.sqldynaset || m_grid.m_busy || !m_grid.EndCellEdit())
        return false;
    if (!m_grid.HasDataRows()) {
        m_grid.ShowEmptyRecord();
        return false;
    }
    return true;
}

void GridRowLoader::FinishStep()
{
    if (m_grid.MSFlexGrid1->Row() != m_grid.gLastRow)
        emit m_grid.RowChange();
    if (!m_grid.isListMode())
        m_grid.ShowRecord(false);
    emit m_grid.EnterCell();
}

void GridRowLoader::GotoRecord(qint64 idx)
{
    if (!m_grid.sqldynaset || m_grid.m_busy || !m_grid.EndCellEdit())
        return;
    WaitCursor wait;
    const QPointer<ucEditFlex> self(&m_grid);
    ReloadAroundRow(idx);
    if (self && !m_grid.isListMode())
        m_grid.ShowRecord(false);
}

void GridRowLoader::GotoRec()
{
    if (!m_grid.sqldynaset || m_grid.m_busy || !m_grid.EndCellEdit())
        return;
    bool ok = false;
    const QString answer = Dialogs::Get().InputBox(QStringLiteral("Goto Record:"), QStringLiteral("Trelvic"),
                                                   QString(), &ok, &m_grid);
    if (!ok || answer.trimmed().isEmpty())
        return;
    bool numeric = false;
    const double v = answer.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(v) || std::fabs(v) > 9.2e18)
        return;
    const QPointer<ucEditFlex> self(&m_grid);
    ReloadAroundRow(qint64(std::nearbyint(v)));
    if (self && !m_grid.isListMode())
        m_grid.ShowRecord(false);
}

void GridRowLoader::FirstRec()
{
    if (!BeginStep())
        return;
    try {
        {
            WaitCursor wait;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ReloadAroundRow(1);
        }
        if (m_grid.HasDataRows())
            m_grid.MSFlexGrid1->setRow(1);
        m_grid.CellEntered();
        FinishStep();
    } catch (...) {
    }
}

void GridRowLoader::LastRec()
{
    if (!BeginStep())
        return;
    try {
        {
            WaitCursor wait;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!m_grid.sqldynaset->IsEOF()) {
                if (!FetchAhead(-1))
                    return;
                // The last record's own number: a deleted record keeps its number, so
                // the count of numbers may name a record that is gone.
                m_grid.sqldynaset->MoveLast();
                ReloadAroundRow(m_grid.sqldynaset->IsEOF() ? m_grid.sqldynaset->RecordCount() : m_grid.sqldynaset->RowPosition());
            }
        }
        m_grid.MSFlexGrid1->setRow(m_grid.MSFlexGrid1->Rows() - 1);
        m_grid.CellEntered();
        FinishStep();
    } catch (...) {
    }
}

void GridRowLoader::MoveNextRecord()
{
    if (!BeginStep())
        return;
    try {
        FlexGrid* g = m_grid.MSFlexGrid1;
        const int row = g->Row();
        if (row == g->Rows() - 1) {
            FetchNextRows(ucEditFlex::kFurtherBlock);
        } else {
            const int top = g->TopRow();
            g->setTopRow(row + 1);
            if (g->TopRow() != top)
                g->setRow(g->TopRow());
            else if (row + 1 < g->Rows())
                g->setRow(row + 1);
        }
        m_grid.CellEntered();
        FinishStep();
    } catch (...) {
    }
}

void GridRowLoader::MovePrevRecord()
{
    if (!BeginStep())
        return;
    try {
        FlexGrid* g = m_grid.MSFlexGrid1;
        const int row = g->Row();
        if (row == 1) {
            const int k = FetchPriorRows(ucEditFlex::kFurtherBlock);
            if (k > 0)
                g->setRow(k);
        } else if (row >= 2) {
            if (g->TopRow() >= row)
                g->setTopRow(row - 1);
            else
                g->setRow(row - 1);
        }
        g->setCol(0);
        FinishStep();
    } catch (...) {
    }
}

void GridRowLoader::ReloadAtTopRow()
{
    if (!m_grid.sqldynaset || m_grid.m_busy || !m_grid.EndCellEdit())
        return;
    const qint64 top = m_grid.MSFlexGrid1->TextMatrix(m_grid.MSFlexGrid1->TopRow(), 0).toLongLong();
    try {
        m_grid.LoadHeader();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e));
        return;
    }
    GotoRecord(top > 0 ? top : 1);
}

void GridRowLoader::OnGridScroll()
{
    if (!m_grid.sqldynaset || m_grid.m_scrollFetching || m_grid.m_busy)
        return;
    FlexGrid* g = m_grid.MSFlexGrid1;
    try {
        const int rowHeight = g->RowHeight(0);
        int v = rowHeight > 0 ? int(std::lround(double(Twips::FromPixelsY(g->height())) / rowHeight)) - 2 : 0;
        if (v < 0)
            v = 0;
        bool ok = false;
        int t0 = g->Tag().toInt(&ok);
        if (!ok)
            t0 = 1;
        const int top = g->TopRow();
        if (top == t0)
            return;
        m_grid.m_scrollFetching = true;
        if (t0 > top) {
            // No input reaches the grid while a fetch runs on this thread, and a failure's
            // message box is modal; disabling the grid around each block would only move the
            // focus away and back and restyle all its parts.
            if (top <= 2 && m_grid.FirstLoadedRow() != 1 && g->Redraw()) {
                const int k = FetchPriorRows(1);
                g->setTopRow(k > 0 ? 2 : 1);
            }
        } else if (!m_grid.sqldynaset->IsEOF() && top + v > g->Rows() - ucEditFlex::kEndMargin) {
            FetchNextRows(ucEditFlex::kFurtherBlock);
        }
        m_grid.m_scrollFetching = false;
        if (m_grid.isVisible())
            g->setFocus();
    } catch (...) {
        m_grid.m_scrollFetching = false;
    }
}

