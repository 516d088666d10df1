#pragma once

#include <QString>

#include <functional>

// Starting, stopping and flushing DBMS_PROFILER around a script run, and what the user is
// told when a step fails.
class ProfilerSwitch {
public:
    static const QString& StartSql();
    static const QString& StopSql();
    static const QString& FlushSql();
    static const QString& InstallAdvice();

    // Runs a one-row query and gives the first column's text; on failure error holds why.
    using Query = std::function<QString(const QString& sql, QString& error)>;

    // True when the run may go on; message is what to show, empty for nothing.
    static bool Start(bool pressed, const Query& query, QString& message);
    // True when stopped and flushed.
    static bool Stop(bool pressed, const Query& query, QString& message);
};
