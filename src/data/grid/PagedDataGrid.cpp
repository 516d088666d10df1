#include "data/grid/PagedDataGrid.h"

#include "common/FieldText.h"
#include "data/grid/GridPaintingOff.h"
#include "controls/flexgrid/FlexGrid.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <cmath>
#include <vector>

namespace {
QString Failure(const std::exception& e)
{
    const auto* ora = dynamic_cast<const OraError*>(&e);
    return ora ? ora->Description() : QString::fromLocal8Bit(e.what());
}

// The current result-set row as a grid row.
FlexGrid::NewRow CurrentRow(OraDynaset& dynaset)
{
    FlexGrid::NewRow row;
    const qint64 pos = dynaset.RowPosition();
    const int n = dynaset.Fields().Count();
    row.cells.reserve(size_t(n) + 1);
    row.cells.push_back(QString::number(pos));
    for (int j = 0; j < n; ++j)
        row.cells.push_back(GetFieldText(dynaset, j));
    row.rowData = pos;
    return row;
}

int FieldType(OraField& field)
{
    // LONG RAW is the long binary type whatever the first row holds.
    if (field.OraIDataType() == 24)
        return PagedDataGrid::kLongBinary;
    try {
        return field.Type();
    } catch (const OraError&) {
        return 0; // no current row: an empty result
    }
}
} // namespace

void PagedDataGrid::SetGridHeader(OraDynaset& dynaset, FlexGrid* grid)
{
    OraFields& fields = dynaset.Fields();
    grid->setCols(fields.Count() + 1);
    grid->setFixedCols(1);
    grid->setRows(1);
    for (int j = 0; j < fields.Count(); ++j) {
        grid->setTextMatrix(0, j + 1, fields[j].Name());
        const int type = FieldType(fields[j]);
        grid->setColData(j + 1, type);
        if (type == kLongBinary)
            grid->setColAlignment(j + 1, 1);
    }
}

bool PagedDataGrid::LoadNextRows(OraDynaset& dynaset, FlexGrid* grid, int& count)
{
    if (count == 0)
        count = kFirstPage;
    WaitCursor wait;
    try {
        const QString last = grid->Rows() > 1 ? grid->TextMatrix(grid->Rows() - 1, 0) : QString();
        dynaset.MoveTo(last.isEmpty() ? 1 : last.toLongLong() + 1);
        GridPaintingOff off(grid);
        std::vector<FlexGrid::NewRow> rows;
        while (!dynaset.IsEOF() && int(rows.size()) < count) {
            rows.push_back(CurrentRow(dynaset));
            dynaset.MoveNext();
        }
        grid->AppendRows(rows);
        if (grid->Rows() > 1)
            grid->setFixedRows(1);
        return dynaset.IsEOF();
    } catch (const std::exception& e) {
        MsgBox(Failure(e), Mb::OKOnly, Dialogs::ProductName());
        return true;
    }
}

bool PagedDataGrid::MoveToRow(OraDynaset& dynaset, qint64 n)
{
    try {
        dynaset.MoveTo(n);
        // Past the last row the result set reports the row after it, at its end.
        return !dynaset.IsEOF() && !dynaset.IsBOF() && dynaset.RowPosition() == n;
    } catch (const std::exception&) {
        return false;
    }
}

bool PagedDataGrid::LoadRowsAround(OraDynaset& dynaset, FlexGrid* grid, qint64 n)
{
    const qint64 first = qMax<qint64>(1, n - kAround);
    const qint64 last = n + kAround;
    if (!MoveToRow(dynaset, n)) {
        MsgBox(QStringLiteral("Invalid Row"), Mb::OKOnly, Dialogs::ProductName());
        return false;
    }
    try {
        int target = 0;
        {
            GridPaintingOff off(grid);
            dynaset.MoveTo(first);
            std::vector<FlexGrid::NewRow> rows;
            for (qint64 r = first; !dynaset.IsEOF(); ++r) {
                if (!MoveToRow(dynaset, r))
                    continue;
                if (dynaset.RowPosition() > last)
                    break;
                rows.push_back(CurrentRow(dynaset));
                if (dynaset.RowPosition() == n)
                    target = int(rows.size());
            }
            if (!rows.empty()) {
                grid->setRows(1);
                grid->AppendRows(rows);
            }
        }
        if (target > 0) {
            grid->setTopRow(target);
            grid->setRow(target);
        }
        if (grid->Rows() > 1)
            grid->setFixedRows(1);
        return dynaset.IsEOF();
    } catch (const std::exception& e) {
        grid->setRedraw(true);
        MsgBox(Failure(e), Mb::OKOnly, Dialogs::ProductName());
        return true;
    }
}

int PagedDataGrid::LoadPriorRows(OraDynaset& dynaset, FlexGrid* grid, int count)
{
    try {
        if (grid->Rows() < 2)
            return 0;
        const qint64 f = grid->TextMatrix(1, 0).toLongLong();
        qint64 start = qMax<qint64>(1, f - count);
        while (!MoveToRow(dynaset, start) && start > 1)
            --start;
        GridPaintingOff off(grid);
        std::vector<FlexGrid::NewRow> rows;
        while (!dynaset.IsEOF() && dynaset.RowPosition() <= f - 1) {
            rows.push_back(CurrentRow(dynaset));
            dynaset.MoveNext();
        }
        grid->InsertRows(1, rows);
        if (grid->Rows() > 1)
            grid->setFixedRows(1);
        return int(rows.size());
    } catch (const std::exception&) {
        grid->setRedraw(true);
        return 0;
    }
}

void PagedDataGrid::ScrollDataGrid(OraDynaset& dynaset, FlexGrid* grid)
{
    try {
        const int rowHeight = grid->RowHeight(0);
        const int visible = rowHeight > 0
                                ? qMax(0, int(std::nearbyint(double(Twips::FromPixelsY(grid->height())) / rowHeight)) - 2)
                                : 0;
        bool number = false;
        int previous = grid->Tag().toInt(&number);
        if (!number)
            previous = 1;
        const int top = grid->TopRow();
        if (top == previous)
            return;
        const bool up = previous > top;
        if (up) {
            if (top != 1)
                grid->setRow(top);
        } else {
            const int row = top + visible - 1;
            grid->setRow(row >= grid->Rows() ? grid->Rows() - 1 : row);
        }
        if (up && top <= 2 && grid->TextMatrix(1, 0).toLongLong() > 1 && grid->Redraw()) {
            grid->setEnabled(false);
            const int added = LoadPriorRows(dynaset, grid, 1);
            grid->setEnabled(true);
            const int r = added > 0 ? 2 : 1;
            grid->setTopRow(r);
            grid->setRow(r);
        }
        if (!up && !dynaset.IsEOF() && grid->Row() > grid->Rows() - 10) {
            grid->setEnabled(false);
            int more = kNextPage;
            LoadNextRows(dynaset, grid, more);
            grid->setEnabled(true);
        }
        grid->setFocus();
    } catch (const std::exception&) {
        grid->setEnabled(true);
    }
}
