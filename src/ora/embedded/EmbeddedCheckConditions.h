#pragma once

#include <QString>
#include <QVector>

#include <functional>

// The CHECK constraints of a table's text. The engine evaluates a condition as written with
// its own rules (integer division, NULL through ||, numbers past 15 digits ordered after the
// others); a condition that differs is kept as the instance's own expression, wrapped in
// tvk_written with the text as written for the dictionary.
class EmbeddedCheckConditions {
public:
    struct Check {
        int from = 0, to = 0; // the condition between its parentheses, to exclusive
        QString name;         // its CONSTRAINT name as the dictionary holds it; empty when none
    };
    // A query of the table ("SELECT 1 FROM table WHERE (condition)", "SELECT (expression) x
    // FROM table") as the engine's SQL; empty when it cannot be had.
    using Translate = std::function<QString(const QString& oracleQuery)>;

    // Whether the statement is a CREATE TABLE, or an ALTER TABLE adding columns, with CHECK
    // constraints or virtual columns.
    static bool Holds(const QString& ddl);
    // The CHECK constraints of a table's text, in order.
    static QVector<Check> Find(const QString& tableText);
    // The statement with each CHECK's condition made TRUE: a table the engine can make before
    // the conditions are translated (IS JSON reads as no condition of its own).
    static QString WithoutConditions(const QString& ddl);
    // A stored condition as it was written.
    static QString AsWritten(const QString& stored);
    // The statement with each condition and virtual column the engine would read otherwise
    // held as its translation.
    static QString CreateTable(const QString& ddl, const Translate& translate);
};
