#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The session filter as the filter dialog and the session list exchange it: one line per
// condition, column TAB operator TAB value CR LF, for the seven columns of the dialog in
// their order; the empty text means no condition.
class SessionFilterText {
public:
    struct Condition {
        QString op = QStringLiteral(" = ");
        QString value; // as typed; empty: no condition
    };
    // The seven columns ("s.SID" ... "s.STATUS") and their captions ("SID" ... "STATUS").
    static const QStringList& Columns();
    static const QStringList& Captions();
    // The four operators, a blank on each side.
    static const QStringList& Operators();

    // The conditions of a text, one per column in the columns' order: a line whose three
    // first fields are not all non-empty, or whose column is none of the seven (compared
    // exactly), is passed over; a later line for a column wins.
    static QVector<Condition> Parse(const QString& text);
    // The text of the conditions: a line for each column whose value is not empty.
    static QString Build(const QVector<Condition>& conditions);
};
