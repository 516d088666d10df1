#pragma once

#include <QDateTime>
#include <QString>

// The roundings and number texts of the monitor's charts and bars.
namespace MonitorFormat {
// To the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
int RoundToInt(double value);
// To the decimals, halves to even.
double RoundHalfEven(double value, int decimals);
// A number in the general form: up to 15 significant digits, no grouping, no trailing zeros,
// an exponent only for very large or small magnitudes (1E+15, 1E-05), the locale's decimal
// sign.
QString GeneralNumber(double value);
// A whole number with the locale's thousands separators ("###,###,###,###,##0").
QString GroupedWhole(double value);
// The time of day as "hh:mm:ss" (24-hour clock).
QString TimeOfDay(const QDateTime& at);
} // namespace MonitorFormat
