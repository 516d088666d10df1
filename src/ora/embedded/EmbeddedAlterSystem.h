#pragma once

#include <QString>

struct sqlite3;

// ALTER SYSTEM on the demo instance: one entry per form, by the word after SYSTEM, so that
// each form's handling stays in its own class. ORA-02065 for a form the server does not know.
class EmbeddedAlterSystem {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
        int sid = 0;
    };
    // True when the statement is ALTER SYSTEM; runs it or throws the server's error.
    static bool Run(const Session& s, const QString& sql);
};
