#pragma once

#include "ora/embedded/plsql/PlsqlExprBinder.h"

// The binder's reading of a path through collections (v(i), v(i).field, r.list.COUNT,
// v.EXISTS(k)) and of the collection methods.
class PlsqlCollectionBinder {
public:
    explicit PlsqlCollectionBinder(PlsqlExprBinder& b) : binder(b) {}

    // e becomes the element, field or method the path reaches. Null when the path holds no
    // collection.
    PlsqlTypePtr CollectionPath(const PlsqlTree::ExprPtr& e, PlsqlTypePtr type, int from);
    static bool IsCollectionMethod(const QString& m);

private:
    using ExprPtr = PlsqlTree::ExprPtr;
    using Op = PlsqlTree::Op;
    using EK = PlsqlTree::Expr::Kind;
    using TK = PlsqlType::Kind;
    PlsqlTree::ExprPtr CollectionMethod(const ExprPtr& of, const QString& method, const QVector<PlsqlTree::Arg>* args,
                                        const PlsqlTree::Pos& at);

    PlsqlExprBinder& binder;
};
