#pragma once

#include "controls/flexgrid/FlexGrid.h"

#include <QtGlobal>

#include <vector>

class ucEditFlex;

// The result grid's runs of loaded rows: the first and further blocks, the rows inserted
// before the run, the window around a record, the steps First, Previous, Next, Last and Goto,
// and the fetch while the grid scrolls. Reading far ahead (Last, a distant Goto) runs on a
// worker while the window stays live; the grid takes no other step meanwhile.
class GridRowLoader {
public:
    explicit GridRowLoader(ucEditFlex& grid) : m_grid(grid) {}

    // Appends up to count rows after the last loaded one; true at the end of the data (and
    // after a failure, which it shows).
    bool FetchNextRows(int count);
    // Inserts up to count rows before the first loaded one; how many.
    int FetchPriorRows(int count);
    // Replaces the run with the window around row n and makes n current; the end flag.
    bool ReloadAroundRow(qint64 n);

    void GotoRecord(qint64 idx);
    void GotoRec();
    void FirstRec();
    void LastRec();
    void MoveNextRecord();
    void MovePrevRecord();
    void ReloadAtTopRow();
    void OnGridScroll();

private:
    // The dynaset field shown in each grid column (index 0 unused).
    std::vector<int> ColumnFields() const;
    // The grid row of the dynaset's current record: its cells, number and banding.
    FlexGrid::NewRow CurrentRecordRow(const std::vector<int>& fields) const;
    bool SeekRow(qint64 n);
    // Reads the result up to row n (to its end for n < 0) on a worker when that is far
    // ahead; false when the step is to end (another result, a reload, the grid gone).
    bool FetchAhead(qint64 n);
    // A step may run: a dynaset bound, no read-ahead, an open edit written; without data
    // rows the record view shows the field names instead.
    bool BeginStep();
    void FinishStep();
    void FitRowNumbers();

    ucEditFlex& m_grid;
};
