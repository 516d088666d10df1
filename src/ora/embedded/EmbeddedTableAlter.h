#pragma once

#include <QString>

#include <functional>

struct sqlite3;

// ALTER TABLE's physical clauses on the demo instance: PCTFREE, PCTUSED, INITRANS, MAXTRANS,
// STORAGE (...), [NO]PARALLEL, [NO]LOGGING, [NO]CACHE, and MOVE [TABLESPACE t] with them. The
// table's segment record takes them; PCTUSED, FREELISTS and FREELIST GROUPS are the
// tablespace's (automatic segment space) and stay unset. A MOVE makes a new segment: its
// indexes are left UNUSABLE until rebuilt, as on the server.
class EmbeddedTableAlter {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        QString currentSchema;
        bool dba = false;
        std::function<QString(const QString& owner)> database;
        std::function<QString(const QString& query)> translate;
    };
    // Runs sql when it is such a statement: true; false for any other. Throws the server's error.
    static bool Run(const Session& s, const QString& sql);
};
