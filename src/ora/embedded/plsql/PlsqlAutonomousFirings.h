#pragma once

#include <deque>
#include <functional>

struct sqlite3;

// The firings of row triggers with PRAGMA AUTONOMOUS_TRANSACTION while their statement writes.
// Such a unit sets its caller's work aside, which cannot be done with a statement half written;
// so each firing is kept with its row's values and runs, in the order they fired, once the
// statement has stepped, whether it failed or not. The unit sees only committed rows, never
// the statement's own, so what it reads then is what it would have read as the row was written.
class PlsqlAutonomousFirings {
public:
    // Whether a firing may wait for the end of its statement: that statement is the only one
    // writing (within another, its end would still find a statement half written).
    static bool CanWait(sqlite3* db);

    // statement: which of the statements being run (from the outermost, 0) the firing waits for.
    void Keep(int statement, std::function<void()> firing);
    // Runs, in order, the firings kept for that statement and those it ran. The first that
    // raises drops the others and raises that.
    void Run(int statement);
    // Those kept for that statement and the ones it ran go unrun.
    void Drop(int statement);

private:
    struct Kept {
        int statement;
        std::function<void()> firing;
    };
    std::deque<Kept> m_kept;
};
