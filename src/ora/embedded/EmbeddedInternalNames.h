#pragma once

#include <QString>

struct sqlite3;

// The functions the instance registers on a session's connection for the statements it makes
// itself (tvk_*, ora_*) and its object collations (tvkobj:*) are no part of Oracle's SQL, and
// some of them run statements past the session's rights. A statement the user wrote that names
// one gets what the server gives for any function it lacks.
class EmbeddedInternalNames {
public:
    // Throws ORA-00904 "<NAME>": invalid identifier for the first such name sql calls.
    static void Refuse(sqlite3* db, const QString& sql);
};
