#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The SELECT that the table data filter builds from its three grids: the columns to show,
// the conditions (joined by AND) and the order. Known column names and the table are
// written as SQL must write them; text the user typed into a Column cell stays as typed.
class TableFilterSql {
public:
    struct Row {
        bool ticked = true;
        QString column;
        QString second; // the operator of a condition, the direction of an order
        QString value;  // conditions only
    };

    // owner "PUBLIC" (any case) gives the name alone; columns: the names the grids offer.
    static QString Build(const QString& owner, const QString& name, const QStringList& columns,
                         const QVector<Row>& select, const QVector<Row>& where, const QVector<Row>& order);
    // One condition as the WHERE part writes it; empty when the row takes no part.
    static QString Condition(const Row& row, const QStringList& columns);
    // A value taken from a data cell: a number by IsNumber as it stands, anything else a text
    // literal with each inner quote doubled, so that no cell can change the statement.
    static QString CellLiteral(const QString& value);
    // Signed integers and decimals (with an exponent) count; "1,5" and "0x1" do not.
    static bool IsNumber(const QString& text);
    // The operators a Condition row offers, the empty one first.
    static const QStringList& Operators();
};
