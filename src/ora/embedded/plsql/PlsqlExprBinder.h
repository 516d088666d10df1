#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"
#include "ora/embedded/plsql/PlsqlCompilation.h"
#include "ora/embedded/plsql/PlsqlObjectBinder.h"
#include "ora/embedded/plsql/PlsqlSqlCompiler.h"

// Resolves the names of PL/SQL expressions as the server does (the blocks' declarations
// innermost first, labels, the package, STANDARD and the supplied packages, then the schema's
// objects and other schemas'), types every expression and chooses what the runtime does
// with it: work it out itself, run a built-in through SQL, or call a routine (with Oracle's
// overload resolution, positional, named and mixed notation, defaults, and the modes of
// parameters). Errors go to the compilation (PLS-00201, PLS-00302, PLS-00306, PLS-00307,
// PLS-00363, PLS-00382 ...).
class PlsqlExprBinder {
public:
    using ExprPtr = PlsqlTree::ExprPtr;

    explicit PlsqlExprBinder(PlsqlCompilation& c);
    PlsqlSqlCompiler& Sql() { return m_sql; }

    PlsqlTypePtr Value(const ExprPtr& e);
    // A condition: BOOLEAN, else PLS-00382.
    void Condition(const ExprPtr& e);
    // Where a value is assigned (a variable, a field of a record, a host variable, an OUT
    // parameter); PLS-00363 for anything else.
    PlsqlTypePtr Target(const ExprPtr& e);
    // PLS-00382 when the value cannot be assigned to the type.
    void CheckAssign(const PlsqlTypePtr& to, const ExprPtr& value);
    // A procedure call statement.
    void CallStatement(PlsqlTree::Stmt& s);
    // The cursor an OPEN, FETCH, CLOSE or FOR names: an explicit cursor, or a cursor
    // variable when variables are allowed. PLS-00456 when it is none.
    PlsqlSymbolPtr Cursor(const ExprPtr& e, bool variables);
    // WHERE CURRENT OF cursor: its current ROWID as a bind of the DML (PLS-00404 unless FOR UPDATE).
    ExprPtr CurrentOf(const QString& cursor, const PlsqlTree::Pos& at);
    // The type a declaration writes. variable: a variable's (VARCHAR2 wants its length).
    PlsqlTypePtr Type(PlsqlTree::TypeRef& t, bool variable);
    // The exception a handler or RAISE names: its error code, or minus the id of a user
    // exception not bound to a code.
    int Exception(const ExprPtr& e);
    // The arguments of a call against the routine's parameters: the operand of each parameter
    // (null where its default applies). The routine chosen among the overloads.
    PlsqlRoutinePtr Overload(const QVector<PlsqlRoutinePtr>& routines, QVector<PlsqlTree::Arg>& args, const PlsqlTree::Pos& at,
                             const QString& name, QVector<ExprPtr>& operands);
    // A name of a SQL statement that no table holds, as the block's: its bound expression,
    // null when the block has none.
    ExprPtr SqlName(EmbeddedSqlTree::Expr& name);
    // A stored routine as a call of another unit reaches it.
    static PlsqlRoutinePtr StoredRoutine(const PlsqlRoutinePtr& callee, const QString& owner, const QString& unit,
                                         const QString& member, int overload);
    // The host variable a block writes :name for.
    int HostSlot(const ExprPtr& bind);

private:
    friend class PlsqlCollectionBinder;
    struct Found;
    Found Lookup(const PlsqlTree::Expr& e);
    QString Written(const PlsqlTree::Expr& e) const;
    PlsqlTypePtr Name(const ExprPtr& e);
    PlsqlTypePtr Variable(const ExprPtr& e, const PlsqlSymbol& s, int used);
    PlsqlTypePtr Fields(const ExprPtr& e, PlsqlTypePtr type, int from);
    PlsqlTypePtr Constructor(const ExprPtr& e, const PlsqlTypePtr& type);
    PlsqlTypePtr Builtin(const ExprPtr& e, const QString& name);
    PlsqlTypePtr FunctionCall(const ExprPtr& e, const QVector<PlsqlRoutinePtr>& routines, const QString& name);
    PlsqlTypePtr ThroughSql(const ExprPtr& e, const QString& text, const QVector<ExprPtr>& operands);
    PlsqlTypePtr Operator(const ExprPtr& e);
    PlsqlTypePtr Attribute(const ExprPtr& e);
    PlsqlTypePtr CaseExpr(const ExprPtr& e);
    PlsqlTypePtr Special(const ExprPtr& e);
    PlsqlTypePtr Treat(const ExprPtr& e);
    // e's keywords as fields of what e gives, of type t, one after another; e becomes the last
    // field's access. Object attributes count as fields where objects is set.
    void BindFieldChain(const ExprPtr& e, PlsqlTypePtr t, bool objects);
    PlsqlTree::Cmp CmpOf(const PlsqlTypePtr& a, const PlsqlTypePtr& b, const ExprPtr& e);
    [[noreturn]] void WrongArguments(const PlsqlTree::Pos& at, const QString& name);
    PlsqlTypePtr RowType(const QStringList& name, const PlsqlTree::Pos& at);

    friend class PlsqlObjectBinder;
    friend class PlsqlCollectionOps;

    PlsqlCompilation& m_c;
    PlsqlSqlCompiler m_sql;
    PlsqlObjectBinder m_objects;
    bool m_procedureMethod = false; // binding a call statement's collection method
};
