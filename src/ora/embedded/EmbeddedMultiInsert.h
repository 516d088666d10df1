#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"

#include <QString>

#include <functional>

// INSERT ALL and INSERT FIRST on the demo instance: the query's rows are read once, into a
// table of the session's own, and each INTO clause writes those of its WHEN (in FIRST, of the
// first WHEN a row meets; ELSE those of none) with an INSERT of its own, all or none.
class EmbeddedMultiInsert {
public:
    struct Engine {
        // The columns of an Oracle query, as a table made from it takes them.
        std::function<QVector<EmbeddedSqlBinder::Column>(const QString& query)> describe;
        // Runs the engine's own SQL.
        std::function<void(const QString& sql)> exec;
        // Runs Oracle DML with the statement's binds; the rows it wrote.
        std::function<qint64(const QString& sql)> run;
    };
    // The rows written, over all the INTO clauses. Raises OraError, placed in the statement.
    static qint64 Run(const QString& sql, const Engine& engine);
};
