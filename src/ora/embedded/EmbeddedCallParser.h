#pragma once

#include "ora/embedded/EmbeddedSqlParser.h"

// The parser's reading of a function call.
class EmbeddedCallParser : private EmbeddedParserNames {
public:
    explicit EmbeddedCallParser(EmbeddedSqlParser& p) : parser(p) {}

    // The arguments and clauses of a call to name, from its opening parenthesis: DISTINCT,
    // named arguments, aggregates' ORDER BY, WITHIN GROUP, KEEP, OVER and the special forms.
    EmbeddedSqlTree::ExprPtr Function(EmbeddedSqlTree::ExprPtr name);
    // CURSOR(query), from the word CURSOR: a value that is a cursor over the query.
    EmbeddedSqlTree::ExprPtr Cursor();

private:
    void NullsClause(const ExprPtr& f);
    // WITHIN GROUP (ORDER BY ...) of an ordered-set aggregate.
    void WithinGroup(Expr& f);
    // LISTAGG's ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT].
    void Overflow(Expr& f);

    EmbeddedSqlParser& parser;
};
