#pragma once

#include <QString>

// The text without trailing blanks (code 32 or less) and without one final ch.
QString StripTrailingChar(const QString& text, QChar ch);
QString StripTrailingSemicolon(const QString& text);
// Seconds rounded to 2 decimals, written without trailing zeros ("0", "1.5", "0.25").
QString DurationText(double seconds);
