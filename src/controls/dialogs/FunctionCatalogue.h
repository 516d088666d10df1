#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The server's built-in SQL functions that the Insert Function dialog offers: one row per
// entry with its category, its name as listed (many keep a trailing blank) and its syntax.
// A name can appear under two categories, each time with its own syntax.
class FunctionCatalogue {
public:
    struct Row {
        QString category;
        QString name;
        QString syntax;
    };
    // The rows in the order they are listed, sorted by name (case ignored).
    static const QList<Row>& Rows();
    // "All" and then each category in ascending order.
    static QStringList Categories();
    // Row numbers (from 1) shown for a category; "All" shows every row.
    static QList<int> RowsOf(const QString& category);
};
