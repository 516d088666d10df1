#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs a DDL editor's statements one after the other and writes the run log the script pane
// shows: each statement after "SQL>", then "Command executed successfully" or the server's
// text. The first failure ends the run; what ran before it stands.
class AlterScriptRunner {
public:
    // Runs one statement; "" when it ran, else the failure's text (never empty for a failure).
    using Executor = std::function<QString(const QString& statement)>;
    // After each statement, with the log so far (for the pane to show it meanwhile).
    using Progress = std::function<void(const QString& log)>;

    struct Result {
        QString log;
        int ran = 0;        // statements that ran, in order
        int failedAt = -1;  // the statement that failed, or -1 after a complete run
        QString error;      // its text
        int failures = 0;   // statements that failed (more than one only when the run goes on)
        bool stopped = false; // a stop was asked for before the script's end
        bool Complete() const { return failedAt < 0 && !stopped; }
    };

    // How a run treats a failure and what it logs beyond the statements' entries.
    struct Policy {
        bool goOn = false;      // a failed statement does not end the run
        bool listNotRun = false; // once the run ends early, "Not run: " and each statement left
        // Lines that follow a failed statement's entry (the statement as logged, its error).
        std::function<QString(const QString& statement, const QString& error)> afterFailure;
        // Asked before each statement: true ends the run there, as a failure would.
        std::function<bool()> stopRequested;
        // How a statement is written into the log (a password masked); as sent without one.
        std::function<QString(const QString& statement)> shown;
    };

    // What stands before each statement and before its outcome in the log.
    struct Marks {
        QString statement, outcome;
    };
    // The Create dialogs' marks: "<EXECUTE>" and "<RESULT>" on lines of their own.
    static Marks ExecuteResultMarks();

    static Result Run(const QStringList& statements, const Executor& execute, const Progress& progress = nullptr);
    static Result Run(const QStringList& statements, const Executor& execute, const Progress& progress, const Marks& marks);
    static Result Run(const QStringList& statements, const Executor& execute, const Progress& progress, const Marks& marks,
                      const Policy& policy);
    // The run log's marks: "SQL>" after an empty line, the outcome on the next line.
    static Marks LogMarks();
    // A script cut at each ";" that a line break follows, the separators dropped.
    static QStringList Pieces(const QString& script);

    // A block BEGIN ... END gets the ";" that ends it in PL/SQL.
    static QString AsSent(const QString& statement);
};
