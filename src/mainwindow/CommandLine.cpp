#include "mainwindow/CommandLine.h"

#include "common/DebugLog.h"

#include <QStringList>

CommandLine CommandLine::Parse(const QString& text)
{
    CommandLine c;
    c.debug = IsDebugCommandLine(text);
    if (text.isEmpty() || text.compare(QLatin1String("DEBUG"), Qt::CaseInsensitive) == 0)
        return c;
    const QStringList fields = text.split(QLatin1Char('/'));
    c.user = fields.value(0);
    c.server = fields.value(1);
    c.type = fields.value(2);
    return c;
}
