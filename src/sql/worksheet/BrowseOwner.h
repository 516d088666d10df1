#pragma once

#include <QString>

// What the record browser reads and moves on the window that opens it: a grid of rows
// and columns (row 0 the headings, column 0 the row headers) and its current row.
// Index is the grid of the owner's array, or negative for its one grid.
class BrowseOwner {
public:
    // Closes a record browser that still reads this owner.
    virtual ~BrowseOwner();
    virtual int BrowseRows(int index) const = 0;
    virtual int BrowseCols(int index) const = 0;
    virtual int BrowseRow(int index) const = 0;
    virtual QString BrowseText(int index, int row, int col) const = 0;
    virtual void FirstRec(int index) = 0;
    virtual void PrevRec(int index) = 0;
    virtual void NextRec(int index) = 0;
    virtual void LastRec(int index) = 0;
    // Stores the record typed in add-new mode: "" when stored, else the message to show.
    virtual QString SaveRec(const QStringList& values) = 0;
};
