#pragma once

#include "ora/core/OraBind.h"

#include <QString>
#include <QVector>

#include <memory>

class EmbeddedConnection;
class OraCursor;

// One statement of a session on SQLite: the Oracle SQL front end's translation (or the
// dialect rewrite of the PL/SQL engine's own SQL), the prepare with only the schemas it names
// within reach, its binds (an array bind running DML once per element), RETURNING INTO, and
// the cursor of a query.
class EmbeddedStatementRun {
public:
    explicit EmbeddedStatementRun(EmbeddedConnection& connection) : conn(connection) {}

    // oracleSql: a user's query or DML, through the front end.
    std::unique_ptr<OraCursor> Run(const QString& sql, QVector<OraBind>& binds, bool forUpdate, bool oracleSql);

private:
    EmbeddedConnection& conn;
};
