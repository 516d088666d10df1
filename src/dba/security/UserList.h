#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The manager's list of users or roles: its columns, query and rows by kind and layout, the
// status icon of a row. The last column, "Tag", is hidden and holds the name every action
// reads.
class UserList {
public:
    struct Row {
        QString icon;       // image key of the first cell
        QStringList cells;  // one per column, "Tag" last
    };

    static QStringList Columns(bool role, bool detailed);
    // Columns that sort as dates.
    static bool IsDateColumn(const QString& column);
    static QString Query(bool role, bool detailed);
    // The value bound to :object: the filter, trimmed of spaces, between "%" signs.
    static QString Pattern(const QString& filter);
    static QString IconKey(bool role, const QString& statusOrRequired);
    // The rows of the query's result (fields named as the query names them).
    static QVector<Row> Rows(bool role, bool detailed, const QStringList& fields, const QVector<QStringList>& values);
    // Each name followed by a TAB, as the batch dialog takes them.
    static QString TabList(const QStringList& names);
};
