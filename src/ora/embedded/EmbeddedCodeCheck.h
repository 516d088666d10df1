#pragma once

#include <QString>
#include <QVector>

// What the demo instance checks of stored code before it calls a unit valid: its header,
// that BEGIN/END, IF/END IF, LOOP/END LOOP and CASE/END CASE pair up, that quotes and
// comments are closed, and that the closing END names the unit. It does not resolve names
// or types; a unit that passes may still fail when it runs.
class EmbeddedCodeCheck {
public:
    struct Error {
        int line = 0;     // from 1, as USER_SOURCE numbers the unit's lines
        int position = 0; // column, from 1
        QString text;     // "PLS-00103: ..."
    };

    // type: PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TYPE, TYPE BODY or TRIGGER; text:
    // the unit as stored, from its type word on.
    static QVector<Error> Check(const QString& type, const QString& name, const QString& text);
};
