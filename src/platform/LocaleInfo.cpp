#include "platform/LocaleInfo.h"

#include <QDateTime>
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

QLocale GroupingLocale(const QLocale& locale)
{
    QLocale l(locale);
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l;
}

QString LongTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString DateTimeText(const QDateTime& at, const QLocale& locale)
{
    const QString date = locale.toString(at.date(), QLocale::ShortFormat);
    if (at.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(at.time(), LongTimeFormat(locale));
}
