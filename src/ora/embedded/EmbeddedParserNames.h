#pragma once

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSqlTree.h"

// The names the parser's classes read the tree and the tokens by; they derive from it.
struct EmbeddedParserNames {
    using Kind = EmbeddedLexer::Kind;
    using Expr = EmbeddedSqlTree::Expr;
    using ExprPtr = EmbeddedSqlTree::ExprPtr;
    using Query = EmbeddedSqlTree::Query;
    using QueryPtr = EmbeddedSqlTree::QueryPtr;
    using From = EmbeddedSqlTree::From;
    using FromPtr = EmbeddedSqlTree::FromPtr;
};
