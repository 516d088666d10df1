#pragma once

class ucResults;

// The worksheet's record navigation and grid reset over its result panel; the
// browse-record dialog reaches them through the worksheet.
namespace ResultGridRoutines {
void FirstRec(ucResults& panel);
void LastRec(ucResults& panel);
// One record on or back in the active pane's grid.
void NextRec(ucResults& panel);
void PrevRec(ucResults& panel);
// One empty cell until the first result arrives: rows 1, then cols 1.
void ResetResultGrid(ucResults& panel);
} // namespace ResultGridRoutines
