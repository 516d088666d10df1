#pragma once

#include "data/querybuilder/QueryBox.h"
#include "data/querybuilder/QueryLink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class EditGridModel;

// The query the builder edits: its table boxes, the links between their columns and the
// five clause grids. Plain data and the rules that keep it consistent; the widgets show it
// and call in here. Grid rows and columns count as on screen: row 0 is the header, column 0
// the row header, column 1 the check box (row data 1 ticked), data from column 2.
class QueryModel {
public:
    enum Grid { Display = 0, Where = 1, Order = 2, Group = 3, Having = 4, GridCount = 5 };
    enum class LinkResult {
        Added,
        Duplicate,     // silently ignored
        HasMaster,     // master-detail: the detail has another master
        ChildToParent, // master-detail: the detail is the master's master
        Reachable,     // master-detail: the new master can be reached from its detail
        NotPlain,      // master-detail: the master column cannot name a bind variable
        Cyclic,        // no root link would be left
    };

    QueryModel();
    ~QueryModel();
    QueryModel(const QueryModel&) = delete;
    QueryModel& operator=(const QueryModel&) = delete;

    // Plain query or master-detail query.
    bool masterDetails = false;
    // WHERE and HAVING values as bind variables rather than as text.
    bool useBindVariables = true;

    // The eleven operators of the condition grids, blanks included; " = " stands twice.
    static const QStringList& Operators();
    static QString GridTitle(int grid);   // "Display Columns", ...
    static QString TabCaption(int grid);  // "SELECT", ...
    // Columns, headings and connector cell of clause grid i, as a new builder has them.
    static void SetupGrid(EditGridModel& m, int grid);
    // The widgets' own grid models replace the model's; set up as above.
    void AttachGrid(int grid, EditGridModel* m);
    EditGridModel& GridModel(int grid) const;
    // Shorthands over the grid models.
    int Rows(int grid) const;
    QString Cell(int grid, int row, int col) const;
    void SetCell(int grid, int row, int col, const QString& text);
    int RowData(int grid, int row) const;
    // A new last row (the single empty row is used again), ticked; returns its row.
    int AddEmptyRow(int grid);
    void ClearGrid(int grid);
    void DeleteRow(int grid, int row);

    // --- table boxes
    // Highest loaded index + 1 (so 1 for only the template).
    int BoxCount() const { return int(m_boxes.size()); }
    QueryBox* Box(int index);
    const QueryBox* Box(int index) const;
    // Boxes that take part in the query, in index order.
    QList<const QueryBox*> ActiveBoxes() const;
    // Loads a hidden box under the next index, or under index (a file's own), and returns it.
    QueryBox& LoadBox(int index = -1);
    // Loads, names and shows a box at (left, top); returns its index.
    int AddBox(const QString& owner, const QString& name, int type, const QStringList& columns, int left = 0,
               int top = 0);
    // An alias that no visible box has: the plain form of name, then name_001, name_002, ...
    // The search gives up after 1,000 suffixes and returns the last one tried.
    QString GetUniqueAlias(const QString& name) const;
    // A name as an alias: upper case, every character outside A-Z, 0-9, "_", "$", "#" as "_",
    // a leading non-letter or a reserved word prefixed or suffixed so that it stays bare.
    static QString PlainAlias(const QString& name);
    // Refuses (false) an empty or not plain alias or one another visible box has; otherwise
    // renames and rewrites the grid references to the old alias.
    bool RenameAlias(int box, const QString& alias);
    // Alias, a point and the column as SQL writes it: EMP.ENAME, EMP."Last Name".
    QString ColumnRef(int box, int item) const;

    // --- clause grid rules
    // The display name made unique among the display rows: ENAME, ENAME_001, ... (unchanged
    // in master-detail mode). Gives up after 1,000 suffixes, returning the last one tried.
    QString UniqueColumnName(const QString& name) const;
    // Adds a row per item (positions from 1) of box to grid, as dropping them does; returns
    // the tab to select (grid + 1).
    int AddColumnsToGrid(int grid, int box, const QList<int>& items);
    // Every column of the box as a display row; box below 0 does nothing.
    void AddAllToDisplay(int box);
    int CountGroupColumns() const;
    // Deletes the rows whose reference begins with the box's alias and "." (any case), in
    // every grid or in the display grid alone.
    void RemoveTableRows(int box, bool allGrids);
    // Removes the box's links and rows and hides it.
    void CloseTable(int box);
    // A host's filter: the display column of that name (any case) or the text itself; WHERE,
    // or HAVING once a group row exists. Returns the grid used.
    int AddCondition(const QString& column, const QString& op, const QString& value);
    void ClearFilter();
    // A press on the header cell (0, 0) of a condition grid swaps AND and OR; true when done.
    bool ToggleConnector(int grid, int mouseRow, int mouseCol);
    // Empty boxes, links and grids; the mode and the bind setting stay.
    void NewQuery();
    // Takes the boxes, links and grid rows of other (a query read from a file); the mode
    // and the bind setting stay.
    void AssignQuery(const QueryModel& other);

    // --- links
    const QList<QueryLink>& Links() const { return m_links; }
    QList<QueryLink>& Links() { return m_links; }
    // Checks and appends a link of kind "0". message gets the text to show, if any.
    LinkResult AddLink(int index1, int item1, int index2, int item2, QString* message = nullptr);
    void RemoveLink(int row);
    // The first box index of the first unvisited root link, row set to its position; -1.
    int FindRootLink(int& row) const;
    // The same over any list of links, by their visited marks: the row of the link, or -1.
    static int RootLinkRow(const QList<QueryLink>& links);
    bool HasCyclicLink();
    // The first link whose drawn segment has a point closer than 50 twips; -1 for none.
    int HitLink(int x, int y) const;
    // The link under the last press on the canvas, -1 for none.
    int selectedJoin = -1;
    // A press on the canvas: selects the link there; the right button removes it. True when
    // a link was removed.
    bool PressCanvas(int x, int y, bool rightButton);
    // The click after a press cycles the selected link's kind 0 -> 1 -> 2 -> 0; true when changed.
    bool ClickCanvas();
    // Sorts the box's columns (ascending first, then flipping) and keeps links on their columns.
    void SortColumns(int box);

private:
    bool AliasTaken(const QString& alias, int except = -1) const;
    bool Reaches(int from, int to) const;

    QList<QueryBox> m_boxes;
    QList<QueryLink> m_links;
    std::unique_ptr<EditGridModel> m_own[GridCount];
    EditGridModel* m_grids[GridCount];
};
