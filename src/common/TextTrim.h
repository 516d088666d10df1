#pragma once

#include <QString>
#include <QStringView>

// A blank is any character whose code is 32 or less: space, tab, CR, LF and every other
// control character.
inline bool IsTrimBlank(QChar c) { return c.unicode() <= 32; }

QString LTrimAll(QStringView text);
QString RTrimAll(QStringView text);
QString TrimAll(QStringView text);
// Spaces only, as the basic Trim takes them; tabs and line ends stay.
QString TrimSpaces(QStringView text);
