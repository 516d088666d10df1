#include "sql/worksheet/WorksheetStatusText.h"

#include <QLocale>

QString WorksheetStatusText::Position(int line, int lines, int column, int position)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("Ln ") + locale.toString(line) + QLatin1Char('/') + locale.toString(lines) +
           QStringLiteral(", Col ") + QString::number(column) + QStringLiteral(", Pos ") + QString::number(position);
}
