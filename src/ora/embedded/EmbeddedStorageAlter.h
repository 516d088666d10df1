#pragma once

#include <QString>

struct sqlite3;

// The demo instance's answers to the statements that change its storage. ALTER SYSTEM
// CHECKPOINT and SWITCH LOGFILE run on its write-ahead logs. The instance cannot change its
// files, so ALTER TABLESPACE, ALTER DATABASE DATAFILE | TEMPFILE and RENAME FILE give the
// server's own answer where one fits (the privilege, an unknown name, SYSTEM kept online,
// NOARCHIVELOG mode) and ORA-03001 otherwise; its undo is managed automatically, which no
// ALTER ROLLBACK SEGMENT may touch.
class EmbeddedStorageAlter {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
    };

    // ALTER SYSTEM CHECKPOINT and ALTER SYSTEM SWITCH LOGFILE (EmbeddedAlterSystem's forms).
    // True when the statement was one of them and ran; throws the server's error.
    static bool RunSystem(const Session& s, const QString& sql);
    // ALTER TABLESPACE (but ADD DATAFILE | TEMPFILE), ALTER DATABASE DATAFILE | TEMPFILE,
    // ALTER DATABASE RENAME FILE and ALTER ROLLBACK SEGMENT. True when it was one of them;
    // they never run, so it throws the server's error.
    static bool Run(const Session& s, const QString& sql);
};
