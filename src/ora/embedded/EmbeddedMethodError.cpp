#include "ora/embedded/EmbeddedMethodError.h"

#include <utility>

thread_local std::optional<OraError> EmbeddedMethodError::t_error;
thread_local int EmbeddedMethodError::t_depth = 0;

void EmbeddedMethodError::Keep(const OraError& e, int depth)
{
    if (t_error)
        return;
    t_error = e;
    t_depth = depth;
}

std::optional<OraError> EmbeddedMethodError::Take(int depth)
{
    if (!t_error || t_depth < depth)
        return std::nullopt;
    return std::exchange(t_error, std::nullopt);
}
