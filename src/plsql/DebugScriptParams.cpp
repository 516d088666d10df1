#include "plsql/DebugScriptParams.h"

#include "common/TextTrim.h"

QStringList DebugScriptParams::Parse(const QString& script)
{
    QStringList names;
    const QStringList lines = script.split(QStringLiteral("\r\n"));
    for (const QString& raw : lines) {
        const QString line = TrimAll(raw);
        if (!line.startsWith(QLatin1String("--")) || !line.contains(QLatin1Char('\t')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 1 && !fields[1].isEmpty() && fields[1] != QLatin1String("<<ARG>>"))
            names << fields[1];
    }
    return names;
}
