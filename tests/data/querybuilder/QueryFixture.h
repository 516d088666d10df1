#pragma once

#include "controls/shared/EditGridModel.h"
#include "data/querybuilder/QueryModel.h"

#include <QStringList>

// Builds query models the short way: boxes by hand, rows from column 2 on.
namespace QueryFixture {

inline int AddBox(QueryModel& m, const QString& owner, const QString& name, const QString& alias,
                  const QStringList& columns)
{
    QueryBox& b = m.LoadBox();
    b.TableOwner = owner;
    b.TableName = name;
    b.alias = alias;
    b.columns = columns;
    b.visible = true;
    return b.index;
}

// A row of cells from column 2; ticked unless check is 0.
inline int AddRow(QueryModel& m, int grid, const QStringList& cells, int check = 1)
{
    const int r = m.AddEmptyRow(grid);
    for (int i = 0; i < cells.size(); ++i)
        m.SetCell(grid, r, 2 + i, cells.at(i));
    m.GridModel(grid).SetCheckBox(1, r, check);
    return r;
}

inline void AddLinkRow(QueryModel& m, int i1, int it1, int i2, int it2, const QString& kind)
{
    QueryLink l;
    l.Index1 = i1;
    l.Item1 = it1;
    l.Index2 = i2;
    l.Item2 = it2;
    l.Join = kind;
    m.Links().append(l);
}

} // namespace QueryFixture
