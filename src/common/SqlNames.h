#pragma once

#include <QString>

// A name as SQL must write it: unchanged when it is a plain upper-case identifier (a letter,
// then letters, digits, "_", "$" or "#"), otherwise in double quotes with inner quotes doubled,
// so that "emp" and EMP stay two names.
QString QuoteIfNotPlain(const QString& name);
