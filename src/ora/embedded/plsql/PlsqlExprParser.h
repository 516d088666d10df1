#pragma once

#include "ora/embedded/plsql/PlsqlTokens.h"
#include "ora/embedded/plsql/PlsqlTree.h"

// Reads PL/SQL expressions and datatypes: Oracle's operators and their precedence (** above
// unary signs above * / MOD above + - || above comparisons, IS NULL, LIKE, BETWEEN and IN,
// then NOT, AND, OR), names with their parts, calls with positional and named arguments and
// attributes (c%FOUND, SQL%ROWCOUNT, t.col%TYPE), CASE, literals, and the few functions SQL
// writes with words between their arguments (CAST, EXTRACT, TRIM).
class PlsqlExprParser {
public:
    explicit PlsqlExprParser(PlsqlTokens& tokens)
        : m_t(tokens)
    {
    }
    using ExprPtr = PlsqlTree::ExprPtr;

    ExprPtr Expression();
    // A name as an assignment or INTO target: parts, an index in parentheses, a host variable.
    ExprPtr Target();
    // constrained: whether (n) or (p, s) may follow (not for a parameter's or a RETURN's type).
    PlsqlTree::TypeRef Type(bool constrained = true);
    // A parenthesized list of call arguments, the "(" being next.
    QVector<PlsqlTree::Arg> Arguments();

private:
    ExprPtr Make(PlsqlTree::Expr::Kind kind, const PlsqlTree::Pos& at);
    ExprPtr Binary(PlsqlTree::Expr::Kind kind, const QString& op, const ExprPtr& left, const ExprPtr& right);
    ExprPtr Or();
    ExprPtr And();
    ExprPtr Not();
    ExprPtr Relation();
    ExprPtr Additive();
    ExprPtr Multiplicative();
    ExprPtr Unary();
    ExprPtr Power();
    ExprPtr Primary();
    ExprPtr NamePath(bool target);
    ExprPtr CaseExpr();
    ExprPtr Special(const QString& name, const PlsqlTree::Pos& at);
    ExprPtr Treat(const PlsqlTree::Pos& at);
    void Finish(const ExprPtr& e) const;

    PlsqlTokens& m_t;
};
