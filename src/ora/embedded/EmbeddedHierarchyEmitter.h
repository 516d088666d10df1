#pragma once

#include "ora/embedded/EmbeddedEmitterTools.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

// A query with CONNECT BY as the emitter writes it: a recursive WITH that walks the tree in
// the server's order.
class EmbeddedHierarchyEmitter : private EmbeddedEmitterTools {
public:
    explicit EmbeddedHierarchyEmitter(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    void Hierarchy(const EmbeddedSqlTree::Query& q);

private:
    EmbeddedSqlEmitter& em;
};
