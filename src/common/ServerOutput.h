#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Reads the pending DBMS_OUTPUT lines, each preceded by CR LF, with one CR LF at the end
// (a lone CR LF when nothing is pending). On a failure a message box says why, out
// holds the lines read before it, and the answer is false.
bool FetchServerOutput(const OraDatabasePtr& db, QString& out);
// The pending non-empty lines run together without a separator, then one CR LF: the
// pieces of one long text that was sent in parts.
void FetchServerOutputByLine(const OraDatabasePtr& db, QString& out);
// Switches server output on with a buffer of that many bytes. Only a whole number is
// accepted; false when the size was refused or the call failed.
bool EnableServerOutput(const OraDatabasePtr& db, const QString& bufferSize);
void DisableServerOutput(const OraDatabasePtr& db);
