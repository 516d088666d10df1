#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The top level of a query over one or more tables: its select list and the tables its FROM
// clause names, so that a driver can add the row ids of those tables to the list. No
// DISTINCT, grouping or set operator at the top.
class OraJoinQuery {
public:
    struct Table {
        QString owner; // as the dictionary holds it; empty when the query names none
        QString name;
        QString alias; // the name the query gives it, else its own
    };
    static std::optional<OraJoinQuery> Parse(const QString& sql);

    // The items of the select list as written, split at commas outside parentheses.
    const QStringList& Items() const { return m_items; }
    // The tables of the FROM clause; subqueries are left out.
    const QVector<Table>& Tables() const { return m_tables; }
    // The same query with another select list.
    QString WithList(const QStringList& items) const;
    // Whether item reads a plain column ("q.col", "col", either with a heading); qualifier
    // and column as the dictionary holds them, the qualifier empty when none is written.
    static bool PlainColumn(const QString& item, QString& qualifier, QString& column);
    // The index in Tables() of the table an item's column belongs to: the one its qualifier
    // names, else the only one there is; -1 when that is not clear.
    int TableOf(const QString& qualifier) const;
    // A name as SQL writes it, quoted.
    static QString Quoted(const QString& name);

private:
    QStringList m_items;
    QVector<Table> m_tables;
    QString m_from; // from FROM to the end
};
