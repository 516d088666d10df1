#pragma once

#include <QString>

struct sqlite3;

// V$ACTIVE_SESSION_HISTORY of the demo instance: the samples every program on the folder
// took of its sessions (EmbeddedSessionSampler), the last hour of them, with the user's,
// the event's and the table's numbers as the dictionary has them.
class EmbeddedSessionHistoryView {
public:
    // The view's table, for a new connection.
    static QString Statement();
    static bool Reads(const QString& upper);
    static void Refresh(sqlite3* db);
};
