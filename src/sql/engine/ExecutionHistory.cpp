#include "sql/engine/ExecutionHistory.h"

#include "controls/grid/ucMyGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/TextCodec.h"

#include <QLocale>
#include <QTime>

namespace {
// The time of day as the system writes it, without a time zone.
QString TimeOfDay()
{
    return QLocale::system().toString(QTime::currentTime(), LongTimeFormat(QLocale::system()));
}
} // namespace

QString ExecutionHistory::CellText(const QString& statement) { return TextCodec::ToCrLf(statement); }

void ExecutionHistory::AddHistoryRow(ucMyGrid* grid, const QString& server, const QString& user,
                                     const QString& statement, const QString& result, const QString& duration)
{
    ++HistoryCount;
    if (!grid)
        return;
    if (grid->rows() == 0) {
        grid->SetRows(1);
        grid->SetCols(7);
        const char* const headers[] = {"SERVER", "USER", "EXECUTION TIME", "DURATION(SEC)", "SQL TEXT",
                                       "EXECUTION RESULT"};
        for (int c = 2; c <= 7; ++c)
            grid->SetTextMatrix(0, c, QLatin1String(headers[c - 2]));
        grid->SetColumnSortType(1, 100);
        grid->SetColumnSortType(5, 100);
    }
    grid->SetRedraw(false);
    grid->SetRows(grid->rows() + 1);
    const int r = grid->rows();
    grid->SetTextMatrix(r, 1, QString::number(HistoryCount));
    grid->SetTextMatrix(r, 2, server);
    grid->SetTextMatrix(r, 3, user);
    grid->SetTextMatrix(r, 4, TimeOfDay());
    grid->SetTextMatrix(r, 5, duration);
    grid->SetTextMatrix(r, 6, CellText(statement));
    grid->SetTextMatrix(r, 7, result);
    grid->EnsureVisible(r);
    if (grid->rows() > kMaxRows)
        grid->RemoveRow(1);
    grid->AutosizeCols(100, 2);
    grid->SetColWidth(1, 30);
    grid->SetRedraw(true);
}

void ExecutionHistory::Clear(ucMyGrid* grid)
{
    if (grid)
        grid->SetRows(0);
    HistoryCount = 0;
}
