#include "dba/sessions/SessionCommands.h"

#include "common/SessionRoutines.h"
#include "common/clsConcat.h"

namespace {
QString Pair(qint32 sid, qint32 serial)
{
    return QString::number(sid) + QLatin1Char(',') + QString::number(serial);
}
} // namespace

QString SessionCommands::KillQuestion(qint32 sid, qint32 serial)
{
    return QStringLiteral("Kill Session ") + Pair(sid, serial) + QStringLiteral(" ?");
}

QString SessionCommands::KillStatement(qint32 sid, qint32 serial)
{
    return KillSessionSql(sid, serial);
}

QString SessionCommands::TraceQuestion(bool on, qint32 sid, qint32 serial)
{
    return (on ? QStringLiteral("Enable SQL Trace on Session ") : QStringLiteral("Disable SQL Trace on Session "))
           + Pair(sid, serial) + QStringLiteral(" ?");
}

QString SessionCommands::TraceStatement(bool on, qint32 sid, qint32 serial)
{
    return QStringLiteral("BEGIN DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION(") + Pair(sid, serial) + QStringLiteral(", ")
           + (on ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) + QStringLiteral("); END;");
}

QString SessionCommands::CopySession(const QStringList& captions, const QStringList& cells)
{
    clsConcat text;
    for (int i = 0; i < captions.size(); ++i)
        text.SConcat(captions[i] + QStringLiteral(": ") + cells.value(i) + QStringLiteral("\r\n"));
    return text.GetString();
}

QString SessionCommands::CopyAll(const QVector<QStringList>& rows)
{
    clsConcat text;
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            text.SConcat(cell + QLatin1Char('\t'));
        text.SConcat(QStringLiteral("\r\n"));
    }
    return text.GetString();
}
