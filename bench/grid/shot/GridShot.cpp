// Draws a small general grid (check column, icons, tree nodes, a sorted column, a selection)
// into a PNG, to look at the grid as a user sees it: grid_shot out.png
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"

#include <QApplication>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ucMyGrid grid;
    grid.resize(640, 320);
    grid.SetCols(5);
    const char* heads[] = {"NAME", "ROWS", "LAST_ANALYZED", "LOGGING", "TABLESPACE"};
    for (int c = 1; c <= 5; ++c)
        grid.SetTextMatrix(0, c, heads[c - 1]);
    grid.SetColumnTag(4, 3);
    grid.SetColumnSortType(2, 100);
    grid.SetColumnSortType(3, 200);
    const char* data[][5] = {{"CUSTOMERS", "1200", "2026-12-01 10:00:00", "1", "USERS"},
                             {"ORDERS", "98000", "2026-12-15 22:10:00", "0", "USERS"},
                             {"ORDER_ITEMS", "410000", "", "1", "DATA01"},
                             {"AUDIT_TRAIL", "7", "2026-11-30 08:00:00", "1", "SYSAUX"},
                             {"TEMP_LOAD", "", "2026-12-16 09:30:00", "0", "TEMP"},
                             {"INVOICES", "55012", "2026-12-10 12:00:00", "1", "DATA01"}};
    grid.SetRows(6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
            grid.SetTextMatrix(r + 1, c + 1, data[r][c]);
    grid.SetColAlignment(2, 1);
    grid.SetAllowRowSort(true);
    grid.OnHeaderClick(2);
    grid.CellDetails(3, 1, grid.TextMatrix(3, 1), "TREECOL", -1, -1, 0);
    grid.SetCellBold(1, 1, true);
    grid.SetCellBackColor(2, 5, 0xCCFFFF);
    grid.AutosizeCols(80);
    grid.SetShowBrowseButton(true);
    grid.show();
    app.processEvents();
    grid.SetRow(4);
    grid.SetCol(3);
    grid.OnSelectionChange(4, 3);
    app.processEvents();
    grid.grab().save(argc > 1 ? argv[1] : "grid.png");
    return 0;
}
