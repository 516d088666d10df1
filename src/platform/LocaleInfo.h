#pragma once

#include <QString>

// English names of the language and country of the user's locale (for the debug log).
QString GetUserLanguage();
QString GetUserCountry();
// The text before its first NUL; empty when it holds none.
QString CutAtNull(const QString& text);
// The separators of the user's short date and time formats; "/" and ":" when a format has none.
QChar LocaleDateSeparator();
QChar LocaleTimeSeparator();
