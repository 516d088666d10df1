#pragma once

#include "ora/embedded/EmbeddedEmitterTools.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"

// A function call of a statement as the emitter writes it: Oracle's built-in functions
// through the instance's own where SQLite's differ, aggregates with their ORDER BY and
// analytic clauses, the conversions each argument takes.
class EmbeddedFunctionEmitter : private EmbeddedEmitterTools {
public:
    explicit EmbeddedFunctionEmitter(EmbeddedSqlEmitter& emitter) : em(emitter) {}

    void Function(const EmbeddedSqlTree::Expr& e);
    static QString ArgumentConversion(const QString& fn, int i, const EmbeddedSqlTree::Expr& call, bool dated);

private:
    // OVER (PARTITION BY ... ORDER BY ... frame) of an analytic call.
    void Over(const Expr& e, const QString& frame);

    EmbeddedSqlEmitter& em;
};
