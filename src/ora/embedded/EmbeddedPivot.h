#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedSqlTree.h"

// PIVOT and UNPIVOT as the queries they stand for, over the rows going in (`source`, whose
// columns are known): PIVOT groups by every column it does not name and aggregates each value
// of the FOR columns into columns of its own; UNPIVOT makes a row of each IN entry for each
// row, its NULL measures left out unless INCLUDE NULLS. Raises OraError (ORA-00918 for two
// columns of one name, ORA-01790 for measures of different types).
class EmbeddedPivot {
public:
    static EmbeddedSqlTree::QueryPtr Query(const EmbeddedSqlTree::Pivot& pivot, const EmbeddedSqlTree::FromPtr& source,
                                           const QVector<EmbeddedSqlBinder::Column>& columns);
};
