#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// English names of the language and country of the user's locale (for the debug log).
QString GetUserLanguage();
QString GetUserCountry();
// The text before its first NUL; empty when it holds none.
QString CutAtNull(const QString& text);
// The separators of the user's short date and time formats; "/" and ":" when a format has none.
QChar LocaleDateSeparator();
QChar LocaleTimeSeparator();
// The locale with its digits grouped: the C locale and some defaults leave the group
// separator out, and "#,##0"-style figures always carry it.
QLocale GroupingLocale(const QLocale& locale = QLocale());
// The locale's long time format (seconds included) without its time zone: a wall-clock
// time has none.
QString LongTimeFormat(const QLocale& locale = QLocale());
// A date and time as the system writes a date-time value: the short date and the long
// time; a date at midnight as the date alone.
QString DateTimeText(const QDateTime& at, const QLocale& locale = QLocale());
