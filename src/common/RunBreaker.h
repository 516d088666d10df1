#pragma once

#include "ora/OraPtr.h"

#include <QtGlobal>

#include <memory>

class SessionQueue;

// Breaks off what a worker runs for the requests posted up to a token, until they have ended.
// A request may be several statements, and a break that comes between two of them finds
// nothing to break, so it is sent again. It is aimed at the worker's own thread, so it never
// lands on a statement that another window runs on the same session. The breaks go on when
// the window that asked for them has gone meanwhile.
class RunBreaker {
public:
    static void Until(const OraDatabasePtr& db, const std::shared_ptr<SessionQueue>& queue, quint64 token);
};
