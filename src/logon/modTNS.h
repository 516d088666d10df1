#pragma once

#include "common/MainOptions.h"

#include <QString>
#include <QStringList>

class QComboBox;

// Local naming: the tnsnames.ora file in use, its aliases, and the connect string that a
// server text becomes.
//
// Server texts: "host[:port]/service" is a direct address by service name;
// "host:[port]:sid" is a direct address by SID (the logon window's SID choice, kept in a
// form the readers can tell apart); anything else is an alias.

// gDefaultTNS: full path of the chosen tnsnames.ora, or empty for the one TnsNamesFile
// finds. The file's text is read by TnsNames (ora/core), the reader the database layer
// uses too.

// Empties the combo's list and adds every alias of the file in use; never fails.
void LoadTNSAliases(QComboBox* combo);
// Aliases of a file's text, upper-cased, in file order (a name defined twice is listed twice).
QStringList TNSAliases(const QString& fileText);
// Descriptor of an alias in the chosen file; empty when none is chosen, the file cannot be
// read or the alias is absent.
QString FindTNSEntry(const QString& alias);
// Descriptor of an alias in a file's text; empty when absent.
QString FindTNSEntryInText(const QString& fileText, const QString& alias);
// Direct address -> its descriptor; alias with a chosen file -> its descriptor on one line;
// otherwise the text unchanged. Throws OraError (the program's error) when a chosen file
// lacks the alias.
QString ResolveConnectString(const QString& serverText);
QString BuildConnectDescriptor(const QString& directAddress, bool useSid);
void SplitDirectConnect(const QString& directAddress, QString& host, QString& port, QString& service);
// True for a server text in the SID form "host:[port]:sid".
bool IsSidAddress(const QString& serverText);
// "host:port:sid" from its parts.
QString MakeSidAddress(const QString& host, const QString& port, const QString& sid);
// Whole text of the file in use (TnsNamesFile::InUse); empty when none is found.
QString ReadTNSNamesFile();
// Whole file as text; ok is false when it cannot be opened.
QString ReadFileContents(const QString& path, bool* ok);
// The Oracle home, or empty.
QString FindOracleHome();
