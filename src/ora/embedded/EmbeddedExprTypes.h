#pragma once

#include "ora/embedded/EmbeddedBinderTools.h"
#include "ora/embedded/EmbeddedSqlBinder.h"

// The types the binder gives an expression: of its operands and functions, its declared type
// where the server keeps one, and the type rules its arguments break (ORA-00932 and kin).
class EmbeddedExprTypes : private EmbeddedBinderTools {
public:
    explicit EmbeddedExprTypes(EmbeddedSqlBinder& b) : binder(b) {}

    void BindExprType(EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope);
    static QString DeclaredOf(const EmbeddedSqlTree::Expr& e);
    static void CheckArguments(const EmbeddedSqlTree::Expr& e);
    EmbeddedSqlTree::Type FunctionType(EmbeddedSqlTree::Expr& e);
    static void NoWindowInside(const EmbeddedSqlTree::Expr& e);

private:
    using Scope = EmbeddedSqlBinder::Scope;
    using Source = EmbeddedSqlBinder::Source;
    using Column = EmbeddedSqlBinder::Column;
    using ObjectUse = EmbeddedSqlBinder::ObjectUse;

    EmbeddedSqlBinder& binder;
};
