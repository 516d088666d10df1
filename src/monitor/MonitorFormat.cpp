#include "monitor/MonitorFormat.h"

#include "platform/LocaleInfo.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

double MonitorFormat::RoundHalfEven(double value)
{
    // Not nearbyint: that follows whatever rounding mode the process was left in.
    if (std::abs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

int MonitorFormat::RoundToInt(double value) { return int(RoundHalfEven(value)); }

double MonitorFormat::RoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return RoundHalfEven(value * scale) / scale;
}

QString MonitorFormat::GeneralNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[40];
    // %G drops trailing zeros and writes an exponent as E+15 or E-05.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    QString text = QString::fromLatin1(buffer);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString MonitorFormat::GroupedWhole(double value)
{
    return GroupingLocale().toString(qlonglong(RoundHalfEven(value)));
}

QString MonitorFormat::TimeOfDay(const QDateTime& at)
{
    const QTime t = at.time();
    const int parts[3] = {t.hour(), t.minute(), t.second()};
    QChar text[8];
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = QLatin1Char(char('0' + parts[i] / 10));
        text[i * 3 + 1] = QLatin1Char(char('0' + parts[i] % 10));
        if (i < 2)
            text[i * 3 + 2] = QLatin1Char(':');
    }
    return QString(text, 8);
}
