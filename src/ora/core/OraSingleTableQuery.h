#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A query of one table whose rows a driver can find again by their row id:
// "SELECT list FROM [owner.]table [alias] [WHERE ... | ORDER BY ...]", with no DISTINCT,
// join, grouping, set operator or call in its list.
class OraSingleTableQuery {
public:
    static std::optional<OraSingleTableQuery> Parse(const QString& sql);

    // As the statement writes them; the alias is the table when there is none.
    const QString& Table() const { return m_table; }
    const QString& Alias() const { return m_alias; }
    // The table's owner and name as the dictionary holds them (unquoted names in capitals);
    // the owner is empty when the statement names none.
    QString OwnerName() const;
    QString TableName() const;

    // The items of the select list, split at commas outside quotes.
    QStringList Items() const;
    // True when the list is "*" or "alias.*" alone.
    bool SelectsAll() const;
    // The same query with another select list.
    QString WithList(const QString& list) const;
    // The query with more items after its own ("*" written as "alias.*", as Oracle needs).
    QString WithExtra(const QString& items) const;
    // The same query over another table; without an alias the old name becomes one, so the
    // list and the conditions still find their columns.
    OraSingleTableQuery WithTable(const QString& table) const;

    // A dictionary name from its spelling: quotes removed, else in capitals.
    static QString Unquoted(const QString& identifier);

private:
    QString m_list, m_table, m_aliasText, m_tail, m_alias;
};
