#pragma once

#include "ora/OraPtr.h"

#include <QString>

class WorkerThread;

// How the security managers send one statement of their Apply: on the worker, the window
// live meanwhile; "" when it ran, else why not (never empty for a failure).
class SecurityRun {
public:
    static QString Execute(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement);
};
