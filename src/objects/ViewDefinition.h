#pragma once

#include "objects/PanelQuery.h"

#include <QString>
#include <QStringList>

// The view panel's dictionary queries and the texts it builds from them: the Definition
// tab's CREATE OR REPLACE VIEW block and the Data tab's SELECT.
class ViewDefinition {
public:
    // The block of one view: its comment line, the head (with its columns when it has any),
    // the query text with CR LF line ends, and an empty line. Names that are not plain
    // upper-case identifiers are double-quoted, so a compile makes this very view again.
    static QString Block(const QString& owner, const QString& name, const QStringList& columns, const QString& text);
    // "-- VIEW: owner.name" and CR LF.
    static QString CommentLine(const QString& owner, const QString& name);
    // The head and the query text, without the comment line and the empty line after.
    static QString Statement(const QString& owner, const QString& name, const QStringList& columns, const QString& text);

    // ALL_VIEWS.TEXT of the view.
    static PanelQuery TextQuery(const QString& owner, const QString& name);
    // The text from the base table, for a LONG that the view cannot deliver whole.
    static PanelQuery BaseTextQuery(const QString& owner, const QString& name);
    // The column names in column order.
    static PanelQuery ColumnNamesQuery(const QString& owner, const QString& name);
    // The Columns tab: id, name, type, size, precision, scale, nullable.
    static PanelQuery ColumnsQuery(const QString& owner, const QString& name);
    // The Columns tab's cells of one row of ColumnsQuery: "Not Null?" is "1" unless NULLABLE
    // says Y or YES.
    static QStringList ColumnCells(const QStringList& row);
    // The editor position (CR LF text) of a position in the compiled statement, which is the
    // editor's text from its CREATE line on with LF line ends; 0 when the line is not found.
    static int EditorPosition(const QString& text, const QString& statement, int statementPos);
    // select * from "owner"."name": exact case always.
    static QString DataSelect(const QString& owner, const QString& name);
};
