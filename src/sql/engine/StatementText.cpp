#include "sql/engine/StatementText.h"

#include <cmath>

QString StripTrailingChar(const QString& text, QChar ch)
{
    if (text.trimmed().isEmpty())
        return QString();
    int i = int(text.size()) - 1;
    while (i >= 0 && text.at(i).unicode() <= 32)
        --i;
    if (i < 0)
        return QString();
    if (text.at(i) == ch)
        --i;
    return text.left(i + 1);
}

QString StripTrailingSemicolon(const QString& text) { return StripTrailingChar(text, QLatin1Char(';')); }

QString DurationText(double seconds)
{
    const double r = std::round(seconds * 100.0) / 100.0;
    QString s = QString::number(r, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}
