#pragma once

#include <QString>
#include <QVector>

// The texts of the value search: the match pattern, the statements that list objects and
// searchable columns, and the predicate, count and row statements of one object. Values
// travel as binds (:owner, :table_name, :search_pattern); names are quoted identifiers.
class ValueSearchSql {
public:
    // List positions of the match mode box.
    enum Mode { Contain = 0, StartWith = 1, EndBy = 2, MatchExactly = 3 };

    struct Column {
        QString name;
        QString dataType;
    };

    // The text trimmed of leading and trailing blanks and wrapped in "%" by mode; a "%" or
    // "_" typed stays a wildcard.
    static QString MatchPattern(int mode, const QString& text);
    // The owner filter as it is bound: "<All>" is every owner.
    static QString OwnerFilter(const QString& ownerBox);
    // The tables, the views or both that the user can see, of the owners bound as :owner.
    static QString ObjectsSql(bool tables, bool views);
    // The searchable columns of :owner's :table_name.
    static QString ColumnListSql();
    // One comparison per column, joined by OR; empty without columns.
    static QString Predicate(const QVector<Column>& columns);
    static QString CountSql(const QString& owner, const QString& object, const QString& predicate);
    static QString RowsSql(const QString& owner, const QString& object, const QString& predicate);
    // "name" with an embedded double quote doubled.
    static QString QuoteIdentifier(const QString& name);

    // Whether a shown cell matches the search text as typed: case counts, nothing is
    // trimmed, and "%" and "_" are plain characters.
    static bool CellMatches(const QString& cell, const QString& text, int mode);
};
