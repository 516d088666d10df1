#include "platform/LocaleInfo.h"

#include <QLocale>

namespace {
QChar FirstSeparator(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}
} // namespace

QString GetUserLanguage() { return QLocale::languageToString(QLocale::system().language()); }

QString GetUserCountry() { return QLocale::territoryToString(QLocale::system().territory()); }

QString CutAtNull(const QString& text)
{
    int nul = int(text.indexOf(QChar(0)));
    return nul < 0 ? QString() : text.left(nul);
}

QChar LocaleDateSeparator() { return FirstSeparator(QLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('/')); }

QChar LocaleTimeSeparator() { return FirstSeparator(QLocale().timeFormat(QLocale::ShortFormat), QLatin1Char(':')); }
