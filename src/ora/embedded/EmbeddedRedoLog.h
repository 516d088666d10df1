#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The demo instance's redo log groups, one per write-ahead log of V$LOGFILE: V$LOG and the
// checkpoint and log switch of ALTER SYSTEM. A log's sequence number is the instance's count
// of log starts: each time a log starts over (SQLite restarts it after a checkpoint, or a
// switch does) it takes the next number and the instance's commit count as its first change.
// The numbers live in the shared state file, so every program sees the same. The instance
// runs in NOARCHIVELOG mode: V$ARCHIVED_LOG has no rows.
class EmbeddedRedoLog {
public:
    static QStringList Statements();
    static bool Reads(const QString& upperSql);
    static void Refresh(sqlite3* db, const QString& user);

    // The group written last: of the logs holding frames the one changed last (the lowest such
    // group when several were changed at once); of all logs when none holds any; 0 without logs.
    static int CurrentGroup(sqlite3* db, const QString& user);

    // Copies every log's frames into its file, as far as no session still reads them from
    // the log; waits at most waitMs for such sessions.
    static void Checkpoint(sqlite3* db, const QString& user, int waitMs);
    // Checkpoints the current group's log and starts it over, with the next sequence number.
    // False when a session kept reading from it for waitMs.
    static bool Switch(sqlite3* db, const QString& user, int waitMs);
};
