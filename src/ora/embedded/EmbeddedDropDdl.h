#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The demo instance's answers to the DROP statements of the kinds it keeps none of
// (dimensions, directories, index types, Java objects, libraries, operators, outlines, domain
// indexes) and of
// its storage: its three tablespaces, its automatic undo segments and the redo log groups
// that are its files' write-ahead logs, none of which it can drop. DBA_, ALL_ and
// USER_DIMENSIONS and DBA_ and USER_OUTLINES list what it keeps of those kinds: nothing.
class EmbeddedDropDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
        QString schema; // where a name without its owner is
    };

    static QStringList Views(bool dba);
    // ORA-01741 for a quoted name with nothing inside.
    static void RefuseEmptyNames(const QString& sql);
    // True when the statement was one of these; throws the server's error.
    static bool Run(const Session& s, const QString& sql);
    // The redo log group the instance writes now (EmbeddedRedoLog::CurrentGroup), with
    // V$LOGFILE refreshed; 0 when no log exists.
    static int CurrentLogGroup(sqlite3* db, const QString& user);
};
