#pragma once

#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

// A session's wait for another session's write lock on a schema file, in this program or
// another: as long as the holder keeps its transaction open, until the call is cancelled,
// the session is killed, or the wait closes a circle of sessions waiting for each other
// (the server's deadlock: the session that began waiting last gives up). The wait is
// published at once, with the schema it is for, and counts as the server's row lock event.
class EmbeddedLockWait {
public:
    struct Waiter {
        const int* sid = nullptr;
        const std::atomic<bool>* cancel = nullptr;
        sqlite3* db = nullptr;
    };

    // SQLite's busy handler of a session's connection; waiter points to its Waiter.
    static int BusyHandler(void* waiter, int count);
    // Steps a statement, waiting also where SQLite does not call its busy handler (a
    // transaction that read the file before asks for its write lock).
    static int Step(sqlite3_stmt* st, Waiter& waiter);
    // Why this thread's last wait ended without the lock: 60 for a deadlock, else 0.
    static int TakeOutcome();
};
