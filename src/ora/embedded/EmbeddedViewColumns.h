#pragma once

#include <QString>

struct sqlite3;

// The dictionary's view of a view's columns as the server derives them from its query:
// the type, length, precision and scale of each expression, and NULLABLE 'N' for a NOT NULL
// or key column selected as it stands. tvk_view_column(owner, view, column id, part) gives
// part 0, the declared type ("NUMBER(8,2)"), or part 1, NULLABLE; NULL where the view does
// not compile. Each view is described once per statement.
class EmbeddedViewColumns {
public:
    // user: the session's, whose schema is the engine's main database.
    static void Register(sqlite3* db, const QString& user);
    // A statement starts: the views' columns are described afresh for it.
    static void StartStatement(sqlite3* db);
};
