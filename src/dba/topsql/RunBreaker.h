#pragma once

#include "ora/OraPtr.h"

#include <QtGlobal>

class QObject;
class SessionQueue;

// Breaks off what a worker runs for the requests posted up to a token, until they have ended.
// A request may be several statements, and a break that comes between two of them finds
// nothing to break, so it is sent again. It is aimed at the worker's own thread, so it never
// lands on a statement that another window runs on the same session.
class RunBreaker {
public:
    // The breaks stop with the requests' end, or when context goes.
    static void Until(QObject* context, const OraDatabasePtr& db, SessionQueue& queue, quint64 token);
};
