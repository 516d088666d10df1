#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Set by the main window while it loads, from GetOO4OVersion.
extern QString gOO4OVersion;

// The dotted number after "Release " in the server's version text; empty when absent.
QString GetRDBMSVersion(const OraDatabasePtr& db);
// Its first number; 0 when it cannot be determined.
int GetRDBMSMajorVersion(const OraDatabasePtr& db);
// The client layer's version; "0" when it cannot be read.
QString GetOO4OVersion();
// Its first number; 100 when it cannot be read.
int GetOO4OMajorVersion();

// The same rules on texts already in hand.
QString ReleaseNumber(const QString& versionText);
int MajorNumber(const QString& dottedVersion, int fallback);
