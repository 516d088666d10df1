#pragma once

#include "ora/OraPtr.h"

#include <QStringList>

class QueryModel;

// Puts the query's bind values on a database object, and takes off again the ones an
// earlier call put there that the grids no longer produce.
class QueryBinds {
public:
    void SetBindVariables(const QueryModel& model, const OraDatabasePtr& database);

private:
    OraDatabase* m_database = nullptr;
    QStringList m_added;
};
