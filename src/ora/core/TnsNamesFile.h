#pragma once

#include "ora/core/TnsNames.h"

#include <QString>

// Which tnsnames.ora the programs read, for the logon's alias list and for the database
// layer alike, and the entries it yields.
class TnsNamesFile {
public:
    // The chosen file (setting "DefaultTNS" in Software\tvk\general) as stored, or empty.
    static QString ChosenFile();
    // The file in use: chosen when not empty (read without an existence test), else the
    // first that exists of the program folder's tnsnames.ora, $TNS_ADMIN's, the Oracle
    // home's (network/admin, then net80/admin) and the shipped one. Empty when none exists.
    static QString InUse(const QString& chosen);
    // The Oracle home: $ORACLE_HOME, else the last home listed in /etc/oratab; or empty.
    static QString OracleHome();
    // Entries of the file in use, followed by the embedded DEMO entry of the shipped file
    // when the file in use has no DEMO. ok is false when the file in use cannot be read.
    static QList<TnsNames::Entry> Entries(const QString& chosen, bool* ok = nullptr);
};
