#pragma once

#include "ora/embedded/plsql/PlsqlRuntime.h"

// FORALL over a DML statement no trigger watches: each element bound into the one prepared
// statement, the statement's checks made once for all elements.
class PlsqlForallBinds {
public:
    // False when the statement needs the runtime's full path for each element.
    static bool Run(PlsqlRuntime& rt, const PlsqlTree::Stmt& s, PlsqlFrame& f, const QVector<qint64>& indices, qint64& total);
};
