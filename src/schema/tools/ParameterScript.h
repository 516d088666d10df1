#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The system parameters window's ALTER SYSTEM statements for the values the user changed.
// A number (read without regard to the locale, blanks around it allowed), TRUE and FALSE go
// bare; a value that holds a "'" goes as typed (the user quoted it, a list of files among
// them); any other value goes between single quotes, except that an unquoted value with a
// comma is refused, since it reads as a list. A parameter the server changes only for new
// sessions (ISSYS_MODIFIABLE DEFERRED) needs DEFERRED.
class ParameterScript {
public:
    struct Change {
        int row = 0;
        QString name;
        QString value;
        QString modifiable; // ISSYS_MODIFIABLE: FALSE, IMMEDIATE or DEFERRED
    };
    struct Script {
        QStringList statements; // without their ";"
        QVector<int> rows;      // the grid row of each statement
        QString problem;        // why no script was made; empty when it was
        // The statements, each followed by ";" and CR LF.
        QString Text() const;
    };

    static Script Build(const QVector<Change>& changes, int serverMajorVersion, const QString& scope);
    // " SCOPE=" + scope from version 9 on, else nothing.
    static QString ScopeSuffix(int serverMajorVersion, const QString& scope);
    static bool IsNumber(const QString& value);
    // The value as the statement writes it; false with problem set when it needs quotes.
    static bool Literal(const QString& name, const QString& value, QString& literal, QString& problem);
};
