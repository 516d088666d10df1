#include "platform/LocaleInfo.h"

#include <QLocale>

QString GetUserLanguage() { return QLocale::languageToString(QLocale::system().language()); }

QString GetUserCountry() { return QLocale::territoryToString(QLocale::system().territory()); }

QString CutAtNull(const QString& text)
{
    int nul = int(text.indexOf(QChar(0)));
    return nul < 0 ? QString() : text.left(nul);
}
