#pragma once

#include <chrono>
#include <functional>

// Threads that may go on after what started them has gone: a look-up given up by its editor,
// the statement of a window closed while it runs. Such a thread may hold the last reference to
// a session, and closing that session needs the database layer's statics: at the program's end
// the threads are waited for here, by an object made after those statics and so gone before.
class OutlivingThreads {
public:
    // Runs work on a thread of its own, counted until it has ended.
    static void Start(std::function<void()> work);
    // Blocks until every thread started here has ended, or the limit has passed; true when
    // none runs.
    static bool WaitForAll(std::chrono::milliseconds limit);
};
