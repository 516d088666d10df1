#pragma once

#include <QDateTime>
#include <QString>

struct sqlite3;

// The Oracle functions the programs call (NVL, DECODE, TO_CHAR ...) as SQLite functions,
// and the engine's own helpers behind SYSDATE, USER and sequences.
class EmbeddedFunctions {
public:
    // user: the value of USER; catalogSchema: the attached catalogue's name.
    static void Register(sqlite3* db, const QString& user);
    // A statement starts on the connection: SYSDATE and SYSTIMESTAMP read its time until the next.
    static void StartStatement(sqlite3* db);
    // While it lives, SYSDATE and SYSTIMESTAMP on db read the clock as it is now (PL/SQL's
    // own reading of them); the running statement's time comes back after.
    class FreshClock {
    public:
        explicit FreshClock(sqlite3* db);
        ~FreshClock();
        FreshClock(const FreshClock&) = delete;
        FreshClock& operator=(const FreshClock&) = delete;

    private:
        sqlite3* m_db;
        QDateTime m_statement; // invalid when no statement had started
    };
    // Oracle date format model to Qt's ("YYYY-MM-DD HH24:MI:SS" -> "yyyy-MM-dd HH:mm:ss").
    static QString QtDateFormat(const QString& oracleFormat);
};
