#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A number from text in the user's number format, or with "." as the decimal sign (sign,
// grouping and exponent allowed, blanks around it); false for anything else.
bool ParseNumber(const QString& text, double* value);
// Whole number from text in the user's number format (sign, decimals and exponent allowed;
// a fraction rounds half to even); defaultValue for anything else or beyond 32 bits.
qint32 ParseLong(const QString& text, qint32 defaultValue);
// Exactly width characters: "Left" puts the spaces after the text, anything else before.
// A text longer than width comes back unchanged.
QString PadText(const QString& text, int width, const QString& alignment);
QString ProperCase(const QString& text);
// The part after the last backslash or slash.
QString GetFileName(const QString& path);
// Binary search over entries 0 to count - 1, sorted by exact code order; -1 when absent.
int FindSortedText(const QStringList& list, int count, const QString& text);
