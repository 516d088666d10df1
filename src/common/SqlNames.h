#pragma once

#include <QString>

// A word Oracle keeps for itself: as a name it must be written in double quotes.
bool IsReservedWord(const QString& word);

// A plain upper-case identifier (a letter, then letters, digits, "_", "$" or "#") that is not
// a reserved word: SQL may write it bare.
bool IsPlainName(const QString& name);

// A name as SQL must write it: unchanged when it is plain (above), otherwise in double quotes
// with inner quotes doubled, so that "emp" and EMP stay two names.
QString QuoteIfNotPlain(const QString& name);
