#include "monitor/views/BarListFill.h"

#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/shell/MonitorGlobals.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

void BarListFill::Prepare(ucHMBar& list, int rows, const Settings& s)
{
    list.ResetValue();
    list.bColumn = s.barColumn;
    list.SetNumBar(rows, s.valuesPerRow);
    list.SetLabel(QString());
    for (int i = 0; i < s.barColours.size(); ++i)
        list.SetBarName(i, s.barNames.value(i), s.barColours[i]);
    list.gShowMenu = false;
    list.gShowLeftImage = s.leftImage;
    list.gFirstSortColumn = s.firstSortColumn;
    list.gShowAsTime = s.asTime;
}

void BarListFill::SetColumns(ucHMBar& list, FlexGrid& grid, const QVector<int>& widths, const QVector<int>& alignments)
{
    int sum = 0;
    for (int c = 0; c < widths.size(); ++c) {
        grid.setColWidth(c, widths[c]);
        list.SetColWidth(c, widths[c]);
        grid.setColAlignment(c, alignments.value(c));
        sum += grid.ColWidth(c);
    }
    const int rest = Twips::FromPixelsX(grid.width()) - sum - 200;
    grid.setColWidth(int(widths.size()), rest > 1000 ? rest : 1000);
}

void BarListFill::SetHeader(FlexGrid& grid, OraDynaset& rows)
{
    const int n = rows.Fields().Count();
    for (int i = 0; i < n; ++i)
        grid.setTextMatrix(0, i + 1, rows.Fields()[i].Name());
    if (n + 1 < grid.Cols())
        grid.setTextMatrix(0, n + 1, QString());
}

QString BarListFill::FailureText(const std::exception& e)
{
    const QString server = gPerfDatabase ? gPerfDatabase->LastServerErrText() : QString();
    return server.isEmpty() ? OraError::TextOf(e) : server;
}

void BarListFill::Show(ucHMBar& list, FlexGrid& grid)
{
    list.DrawBar();
    list.msf_EnterCell();
    grid.setRedraw(true);
}

void BarListFill::Fail(FlexGrid& grid, const std::exception& e, QWidget* parent)
{
    grid.setRedraw(true);
    Dialogs::Get().MsgBox(FailureText(e), Mb::OKOnly, QString(), parent);
}
