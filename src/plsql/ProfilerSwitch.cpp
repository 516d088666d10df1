#include "plsql/ProfilerSwitch.h"

const QString& ProfilerSwitch::StartSql()
{
    static const QString s = QStringLiteral("SELECT dbms_profiler.start_profiler FROM dual");
    return s;
}

const QString& ProfilerSwitch::StopSql()
{
    static const QString s = QStringLiteral("SELECT dbms_profiler.stop_profiler FROM  dual");
    return s;
}

const QString& ProfilerSwitch::FlushSql()
{
    static const QString s = QStringLiteral("SELECT dbms_profiler.flush_data FROM  dual");
    return s;
}

const QString& ProfilerSwitch::InstallAdvice()
{
    static const QString s = QStringLiteral(
        "Please execute the files $ORACLE_HOME/rdbms/admin/PROFLOAD.SQL and $ORACLE_HOME/rdbms/admin/PROFTAB.SQL to "
        "enable PL/SQL Profiler; or disable the PL/SQL Profiler in the toolbar menu.");
    return s;
}

bool ProfilerSwitch::Start(bool pressed, const Query& query, QString& message)
{
    message.clear();
    if (!pressed)
        return true;
    QString error;
    const QString code = query(StartSql(), error);
    if (!error.isEmpty()) {
        message = error + QStringLiteral("\r\n") + InstallAdvice();
        return false;
    }
    if (code == QLatin1String("0"))
        return true;
    message = QStringLiteral("Failed to start PL/SQL Profiler.");
    return false;
}

bool ProfilerSwitch::Stop(bool pressed, const Query& query, QString& message)
{
    message.clear();
    if (!pressed)
        return false;
    QString error;
    const QString stopped = query(StopSql(), error);
    if (!error.isEmpty()) {
        message = error;
        return false;
    }
    if (stopped != QLatin1String("0")) {
        message = QStringLiteral("Failed to stop PL/SQL Profiler.");
        return false;
    }
    const QString flushed = query(FlushSql(), error);
    if (!error.isEmpty()) {
        message = error;
        return false;
    }
    if (flushed != QLatin1String("0")) {
        message = QStringLiteral("Failed to flush PL/SQL Profiler data to table.");
        return false;
    }
    return true;
}
