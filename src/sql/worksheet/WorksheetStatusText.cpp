#include "sql/worksheet/WorksheetStatusText.h"

#include "platform/LocaleInfo.h"

#include <QLocale>

QString WorksheetStatusText::Position(int line, int lines, int column, int position)
{
    const QLocale locale = GroupingLocale();
    return QStringLiteral("Ln ") + locale.toString(line) + QLatin1Char('/') + locale.toString(lines) +
           QStringLiteral(", Col ") + QString::number(column) + QStringLiteral(", Pos ") + QString::number(position);
}
