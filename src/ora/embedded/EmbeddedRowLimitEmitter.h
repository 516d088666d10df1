#pragma once

#include "ora/embedded/EmbeddedEmitterTools.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

// ROWNUM limits and FETCH FIRST ... ROWS as the emitter writes them.
class EmbeddedRowLimitEmitter : private EmbeddedEmitterTools {
public:
    explicit EmbeddedRowLimitEmitter(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    void RowLimit(const EmbeddedSqlTree::Query& q);
    // The limit a ROWNUM condition of the query sets, -1 without one; kept: the other conditions.
    static qint64 RownumLimit(const EmbeddedSqlTree::Query& q, Conditions* kept);

private:
    EmbeddedSqlEmitter& em;
};
