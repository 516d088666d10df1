#pragma once

#include <QList>
#include <QString>

// The rows of the logon window's saved-connection list: a name and the columns Database,
// Username, Group, Type and Last Login, sorted on request by one column.
class ConnectionList {
public:
    enum Column { Name = 0, Database, Username, Group, Type, LastLogin, ColumnCount };

    struct Row {
        QString cells[ColumnCount];
        bool largeIcon = true;
        QString logonMark; // when this run logged on through the row
        const QString& Text() const { return cells[Name]; }
    };

    int Count() const { return int(m_rows.size()); }
    const Row& At(int i) const { return m_rows.at(i); }
    Row& At(int i) { return m_rows[i]; }
    void Clear() { m_rows.clear(); }
    // Appends unsorted; returns the row's index.
    int Append(const Row& row);
    void RemoveAt(int i);
    // First row whose name is text exactly; -1 when none.
    int FindText(const QString& text) const;
    // First row whose Database and Username columns are exactly these; -1 when none.
    int FindConnection(const QString& database, const QString& username) const;

    // A sort column outside the columns or an order other than 0 (ascending) and 1
    // (descending) is refused: false and nothing changes.
    bool SetSortKey(int column);
    bool SetSortOrder(int order);
    int SortKey() const { return m_sortKey; }
    int SortOrder() const { return m_sortOrder; }
    // Sorts once by the sort column and order, letter case ignored; equal rows keep
    // their order.
    void Sort();
    // Turns the sort to column (0-based): ascending after descending, else descending.
    void SortByHeader(int column);

private:
    QList<Row> m_rows;
    int m_sortKey = 0;
    int m_sortOrder = 0;
};
