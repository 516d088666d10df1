#pragma once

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
    // Oracle date format model to Qt's ("YYYY-MM-DD HH24:MI:SS" -> "yyyy-MM-dd HH:mm:ss").
    static QString QtDateFormat(const QString& oracleFormat);
};
