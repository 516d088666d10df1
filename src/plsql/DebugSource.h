#pragma once

#include <QString>
#include <QVector>

// The text a read-only source tab of the debugger shows, built from the rows of the
// source query (line, prefix, text, type).
class DebugSource {
public:
    struct Row {
        int line = 0;
        QString prefix;
        QString text;
        QString type;
    };
    struct Result {
        QString text;     // CR LF line ends; the wrapped mark alone for wrapped code
        QString unitType; // the first row's type; empty when the unit has no source rows
    };
    // A type with a body shows the body only, as a package does.
    static Result Assemble(const QVector<Row>& rows);
    static QString NoSourceText(const QString& owner, const QString& name);
};
