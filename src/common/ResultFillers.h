#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ComboFillTarget;
class GridFillTarget;
class ListFillTarget;

// Loaders of lists, combos and grids from the rows of a query. Cell texts come from
// GetFieldText. The grid fillers report a failure in a message box and keep the rows
// filled so far; the list and combo fillers report nothing.

// One item per row from field 0 (NULL as empty text), tooltip the same, icon 1.
void FillListViewFromSQL(const OraDatabasePtr& db, ListFillTarget& list, const QString& sql);
// Appends field 0 of every row; a drop-down combo keeps the text it had.
void FillComboFromSQL(const OraDatabasePtr& db, ComboFillTarget& combo, const QString& sql);
// The header sort a column of that OraIDataType gets: numbers and dates by value, 0 for text.
int GridSortTypeOf(int oraType);
// One grid row per result row. checkBoxColumns: column numbers separated by TAB.
void FillGridFromSQL(const OraDatabasePtr& db, const QString& sql, GridFillTarget* grid,
                     const QString& checkBoxColumns = QString());
// The first row as NAME / VALUE pairs.
void FillGridWithRecord(const OraDatabasePtr& db, const QString& sql, GridFillTarget* grid);
// The comment of a table or view and of each of its columns; caption "TABLE" or "VIEW".
void LoadColumnComments(const OraDatabasePtr& db, GridFillTarget* grid, const QString& owner,
                        const QString& objectName, const QString& caption);

// The same grid from rows of ColumnCommentsSql already read (name, comment).
void FillColumnComments(GridFillTarget* grid, const QString& owner, const QString& objectName, const QString& caption,
                        const QVector<QStringList>& rows);
// The query LoadColumnComments runs (binds :owner and :name).
QString ColumnCommentsSql();
