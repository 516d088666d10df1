#include "sql/results/ResultGridRoutines.h"

#include "data/grid/ucEditFlex.h"
#include "sql/results/ucResults.h"

namespace ResultGridRoutines {

void FirstRec(ucResults& panel)
{
    panel.FirstRec();
}

void LastRec(ucResults& panel)
{
    panel.LastRec();
}

void NextRec(ucResults& panel)
{
    if (ucEditFlex* g = panel.Grid(panel.ActivePane()))
        g->MoveNextRecord();
}

void PrevRec(ucResults& panel)
{
    if (ucEditFlex* g = panel.Grid(panel.ActivePane()))
        g->MovePrevRecord();
}

void ResetResultGrid(ucResults& panel)
{
    panel.setRows(1);
    panel.setCols(1);
}

} // namespace ResultGridRoutines
