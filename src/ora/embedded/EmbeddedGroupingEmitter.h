#pragma once

#include "ora/embedded/EmbeddedEmitterTools.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

// ROLLUP, CUBE and GROUPING SETS as a union of plain groupings, and a compound or grouped
// query sorted by a NUMBER that may be long, as the emitter writes them.
class EmbeddedGroupingEmitter : private EmbeddedEmitterTools {
public:
    explicit EmbeddedGroupingEmitter(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    void GroupingSets(const EmbeddedSqlTree::Query& q, bool scalar);
    // A compound query or ROLLUP, CUBE and GROUPING SETS sorted by a NUMBER that may be long:
    // through a named set whose columns sort by ora_numkey. False, and nothing written, otherwise.
    bool SortedOutside(const EmbeddedSqlTree::Query& q, bool scalar);

private:
    EmbeddedSqlEmitter& em;
};
