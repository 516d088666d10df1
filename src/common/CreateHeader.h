#pragma once

#include <QString>

// One shared token list with a read index; not re-entrant.
// Splits at every space; two spaces in a row give an empty token between them.
void SplitTokens(const QString& text);
// The next non-empty token (spaces trimmed), or the empty text once the list is used up.
QString GetNextToken();

// Reads the object type ("PACKAGE BODY", "VIEW", ...), name and owner from the head of a
// CREATE statement. Unquoted names come back upper-cased, quoted ones in their own case.
// An empty source leaves the outputs alone; a failure or no CREATE empties all three.
void ParseCreateHeader(const QString& source, QString& objectType, QString& objectName, QString& owner);

// The number of line feeds in front of the DECLARE or BEGIN that opens a trigger's block.
int CountLinesBeforeBlock(const QString& source);
