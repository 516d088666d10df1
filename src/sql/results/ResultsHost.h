#pragma once

#include "ora/OraPtr.h"

#include <QString>

// What the result panel needs of the worksheet that hosts it: running one pane's SQL
// again. The worksheet implements it; the panel finds it among its parents.
class ResultsHost {
public:
    virtual ~ResultsHost() = default;
    // Runs a SELECT; on failure returns nullptr with the shown message in errorText and
    // the server's 0-based error position in errorPos (-1 when there is none).
    virtual OraDynasetPtr ExecuteSQLStmt(const QString& sql, QString& errorText, int& errorPos) = 0;
};
