#pragma once

#include "ora/core/OraError.h"

#include <optional>

// An error a type's MAP or ORDER method raised while SQLite compared two objects: a collation
// cannot fail, so the error is kept here until whoever stepped the statement raises it. Kept
// per thread: SQLite compares on the thread that steps.
class EmbeddedMethodError {
public:
    // The first error of the statement stands; depth is how many PL/SQL statements were being
    // stepped when it was raised (0: the client's own statement).
    static void Keep(const OraError& e, int depth);
    static bool Pending() { return t_error.has_value(); }
    // The kept error when it was raised at depth or deeper (inside the step that just ended);
    // taken.
    static std::optional<OraError> Take(int depth = 0);
    static void Clear() { t_error.reset(); }

private:
    static thread_local std::optional<OraError> t_error;
    static thread_local int t_depth;
};
