#pragma once

#include "ora/embedded/plsql/PlsqlCompilation.h"

class PlsqlExprBinder;

// What the expression binder does for the schema's object types: a member method called on
// an object (x.m(args), SELF its first argument), a static method (T.m(args)), the default
// constructor and a user's CONSTRUCTOR FUNCTION (T(args)), and the comparison of two objects
// through the type's MAP or ORDER method (PLS-00526 without one).
class PlsqlObjectBinder {
public:
    using ExprPtr = PlsqlTree::ExprPtr;

    PlsqlObjectBinder(PlsqlCompilation& c, PlsqlExprBinder& e);

    // The type's methods of that name, its supertypes' after its own, as calls reach them;
    // none when the type's declaration has none.
    QVector<PlsqlRoutinePtr> Methods(const PlsqlTypePtr& type, const QString& name);
    // e's path from part `from` on runs through the attributes of an object of `type` and ends
    // in a member method: e becomes its call with the path before the method as SELF, and the
    // routine chosen is returned. Null when the path names no method.
    PlsqlRoutinePtr MemberCall(const ExprPtr& e, int from, PlsqlTypePtr type, bool procedure);
    // e names the object type itself (its first `used` parts): T(args) or T.m(args).
    // procedure: a call statement's, which wants a static procedure.
    PlsqlRoutinePtr TypeCall(const ExprPtr& e, const PlsqlTypePtr& type, int used, bool procedure);
    // TREAT(x AS t).m(args) (e a METHOD node, its first argument the TREAT): the member
    // function m of t, SELF what TREAT gives.
    PlsqlTypePtr MethodOf(const ExprPtr& e);
    // f(args) inside a method, f another member method: SELF is put first among e's arguments.
    void ImplicitSelf(PlsqlTree::Expr& e, const QVector<PlsqlRoutinePtr>& routines);
    // a <op> b where both are objects: compared through MAP or ORDER. False for other operands.
    bool Compare(const ExprPtr& e);

private:
    PlsqlRoutinePtr Choose(const ExprPtr& e, QVector<PlsqlRoutinePtr> routines, QVector<PlsqlTree::Arg> args,
                           const QString& name, bool procedure);
    PlsqlRoutinePtr Ordering(const PlsqlTypePtr& type);
    // The type's compiled declaration with its methods; null while it is missing or invalid.
    PlsqlUnitPtr Declared(const PlsqlType& type) const;
    ExprPtr CallOf(const PlsqlRoutinePtr& r, const QVector<ExprPtr>& operands, const PlsqlTree::Pos& at);

    PlsqlCompilation& m_c;
    PlsqlExprBinder& m_e;
};
