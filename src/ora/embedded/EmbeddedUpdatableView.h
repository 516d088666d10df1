#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"

#include <functional>
#include <optional>

// What rows and columns a query block can write, as the server decides it for DML through a
// view: the table and column each select item maps to, and which of the block's tables keep
// their keys through its joins (key-preserved: each of their rows shows at most once, so a
// change of a view row is a change of one row of that table). Reads the tree as parsed; the
// catalogue's facts come from the caller.
class EmbeddedUpdatableView {
public:
    // The column names of [owner.]table or view; nullopt when the catalogue has neither.
    using Columns = std::function<std::optional<QStringList>(const QString& owner, const QString& table)>;
    // The unique keys of a table (its primary key, unique constraints and unique indexes),
    // each as its column names; nullopt when the name is no table of the engine (a view).
    using Keys = std::function<std::optional<QVector<QStringList>>(const QString& owner, const QString& table)>;

    struct Table {
        const EmbeddedSqlTree::From* from = nullptr;
        QString owner, name;  // as written; empty for a sub-query
        QString qualifier;    // what qualifies its columns: the alias, else the name
        bool base = false;    // a table of the engine, whose rows have a ROWID
        bool outer = false;   // on the side of an outer join that gives NULLs for missing rows
        bool keyPreserved = false;
        QStringList columns;  // empty where unknown
    };
    struct Column {
        QString name;          // the block's column: its alias, or the column's own name
        int table = -1;        // into tables; -1 for an expression, a pseudo-column or an unknown name
        QString column;        // that table's column
        EmbeddedSqlTree::ExprPtr expr; // the select item; null for a column a star stands for
    };

    static EmbeddedUpdatableView Of(const EmbeddedSqlTree::Query& q, const Columns& columns, const Keys& keys);

    // Oracle's ORA-01732 reasons: a set operator, DISTINCT, grouping, an aggregate or analytic
    // function, a hierarchy, a row limit, ROWNUM or a WITH clause.
    bool refused = false;
    QVector<Table> tables;
    QVector<Column> columns;
    // Whether every star of the select list could be spelled out from the catalogue.
    bool complete = true;

    bool Join() const { return tables.size() > 1; }
    // Of the table another FROM item also names.
    bool Repeated(int table) const;
    // A column a join condition compares with a column of another table.
    bool JoinColumn(int table, const QString& column) const;
    // Where a DELETE goes: the first key-preserved table in FROM; -1 for none.
    int DeleteTable() const;
    // The table whose columns a name qualifies, or that alone holds an unqualified name; -1 for none.
    int TableOf(const QStringList& parts) const;
    // The block's column of that name; null for none.
    const Column* Find(const QString& name) const;

private:
    struct Equal {
        int left, right;
        QString leftColumn, rightColumn;
    };
    QVector<Equal> m_equal;
};
