#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Stored code as the procedure window loads it: the dictionary queries (owner, name and
// type bound as :owner, :name and :type) and the CREATE OR REPLACE text rebuilt from
// their rows.
class StoredCodeText {
public:
    struct Row {
        QString prefix; // 'CREATE OR REPLACE ' on line 1
        QString text;   // the stored line with its own line end
    };

    // ALL_SOURCE rows of a unit or trigger, line 1 first, closed by an empty row 999999.
    static QString SourceQuery();
    static QString ViewColumnsQuery();
    static QString ViewTextQuery();
    // The view text from the base tables, for a text the plain fetch cannot read.
    static QString ViewFallbackQuery();

    // "" or CR LF + "(" + the names joined by ", " + ")" + CR LF; empty names are skipped.
    static QString ColumnList(const QStringList& names);
    // The editor text of the rows: the wrapped mark alone for wrapped code; line 1 with the
    // owner in front of the unit's name (never for triggers); a view's CREATE head; CR LF ends.
    static QString Build(const QVector<Row>& rows, const QString& kind, const QString& owner, const QString& name,
                         const QString& columnList);
    // A view's text read from the base tables, after the CREATE head.
    static QString ViewText(const QString& owner, const QString& name, const QString& columnList, const QString& text);
    // The plain fetch could not read the view text, or found none.
    static bool NeedsViewFallback(const QString& kind, const QString& text);
};
