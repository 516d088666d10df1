#pragma once

#include "import/SourceKind.h"

#include <QMap>
#include <QString>

// The connection string of a source: "key=value" pairs joined by ";". A value that would
// end a pair early or start one (";", "=", braces, blanks at its ends) goes in braces with
// every "}" doubled, so a password is always read back as typed. The file kinds and
// Oracle are opened by this program from their pairs; the ODBC kinds hand the string to
// their driver.
class SourceConnectionString {
public:
    struct Parts {
        SourceKind kind = SourceKind::Excel;
        QString file;           // Excel and Access: the file; text: the folder
        bool header = true;     // the first row names the columns
        bool withPassword = false;
        QString password;
        QString user;
        QString server;         // Oracle: the resolved descriptor
        QString database;       // SQL Server
        bool windowsAuthentication = true;
    };

    static QString Build(const Parts& parts);
    // The pair as it goes into a string.
    static QString Pair(const QString& key, const QString& value);
    static QString QuoteValue(const QString& value);
    // The pairs of a string, keys upper-cased and trimmed, braced values unquoted. A
    // brace left open takes the rest of the string.
    static QMap<QString, QString> Parse(const QString& text);
};
