#pragma once

#include "ora/OraPtr.h"

class OraCall;

#include <QString>

#include <functional>

// The SQL Tuning Advisor: drop the session's task, create it for one statement (by its
// text, as a worksheet has it, or by the sql_id of a cached statement), execute it and read
// its report back through the server output buffer.
// The task is named per session, so two windows of one user never drop each other's task
// while it runs, and the report is read whole, whatever its size.
class SqlTuningAdvisor {
public:
    // The statement as sent: trailing line breaks dropped one at a time, then blanks at
    // both ends (a tab stays).
    static QString PrepareStatement(const QString& text);

    // The blocks sent, in order.
    static QString TaskName();
    static QString DropBlock();
    static QString CreateBlock();
    // A cached statement's task, from its sql_id (:sql_id), which the address gives (:sadd).
    static QString SqlIdLookup();
    static QString CreateForSqlIdBlock();
    static QString ExecuteBlock();
    static QString ReportBlock();
    static QString GetLineBlock();

    // The window's server-output switch, as the report needs it.
    struct OutputSwitch {
        std::function<bool()> isOn;
        std::function<void(bool on, const QString& buffer)> set;
        // The report ends with a CR LF after its last line, as a line-by-line output fetch gives it.
        bool lineBreakAtEnd = false;
        // When set, the task's long calls (drop, create, execute) are handed to it to run off the
        // interface thread; it returns when they have ended.
        std::function<void(const std::function<void()>& calls)> runLong;
    };

    // Runs the advisor for the statement and returns the text for the advisor pane: the
    // report, or the server's error (or else the failure's description) when creating or
    // executing the task failed. A failure while reading the report goes to reportFailure
    // and leaves the pane empty.
    static QString Run(const OraDatabasePtr& db, const QString& statement, const OutputSwitch& output,
                       const std::function<void(const QString&)>& reportFailure);
    // The same for a cached statement; an empty sql_id is looked up by the address first.
    // The sql_id used is left in sqlId.
    static QString RunForCached(const OraDatabasePtr& db, const QString& address, QString& sqlId,
                                const OutputSwitch& output, const std::function<void(const QString&)>& reportFailure);
    // The output switch of a window that keeps no state of its own: on for the report, off after.
    static OutputSwitch PlainSwitch(const OraDatabasePtr& db);
    // The SQL details panel's advisor tab: output on with a buffer of 10,000,000 for the
    // report, and left on after it.
    static OutputSwitch TabSwitch(const OraDatabasePtr& db);

    // The report read back from the output buffer, with LF made CR LF; throws on failure.
    // task holds the run's :rtn (the task's name as the create block gave it).
    static QString FetchReport(const OraDatabasePtr& db, OraCall& task, const OutputSwitch& output);

private:
    static QString RunTask(const OraDatabasePtr& db, const QString& createBlock, const QString& bind,
                           const QString& value, const OutputSwitch& output,
                           const std::function<void(const QString&)>& reportFailure);
};
