#pragma once

#include "ora/embedded/EmbeddedSqlParser.h"

// The parser's reading of the SQL/JSON functions and of IS [NOT] JSON: each becomes a call of
// the instance's own function (EmbeddedJsonFunctions), its clauses passed as text arguments.
class EmbeddedJsonSyntax {
public:
    explicit EmbeddedJsonSyntax(EmbeddedSqlParser& p) : parser(p) {}

    // Whether the call to the (upper-case) name is one this reads.
    static bool Handles(const QString& name);
    // Whether the name is one of the SQL/JSON functions the instance does not run.
    static bool Unbuilt(const QString& name);
    // The call f, from after its opening parenthesis to after its closing one.
    EmbeddedSqlTree::ExprPtr Call(EmbeddedSqlTree::ExprPtr f);
    // value IS [NOT] JSON ..., from the word JSON.
    EmbeddedSqlTree::ExprPtr IsJson(EmbeddedSqlTree::ExprPtr value, bool negated, int pos);
    // t.doc.a[0].b: the JSON path of a name's parts from the token at from (the lexer keeps
    // words in capitals: members are read as written), with the array steps and members after.
    QString DotSteps(int from);
    // The type a call made here gives; Unknown for other calls.
    static EmbeddedSqlTree::Type TypeOf(const EmbeddedSqlTree::Expr& call);
    // The function that writes argument i of such a call as its JSON value wants it
    // (tvk_json_date for a DATE value); empty for any other argument or call.
    static QString ValueConversion(const QString& fn, int i, const EmbeddedSqlTree::Expr& call);

private:
    using Expr = EmbeddedSqlTree::Expr;
    using ExprPtr = EmbeddedSqlTree::ExprPtr;

    ExprPtr Text(const QString& value);
    // FORMAT JSON after a value: taken, and whether it was there.
    bool FormatJson();
    // The document and the path: the path must be a literal, read here already.
    void DocumentAndPath(Expr& f);
    // RETURNING type: the type's text, or fallback when the clause is not written.
    QString Returning(const QString& fallback);
    // [ERROR | NULL | DEFAULT x | EMPTY [ARRAY | OBJECT] | TRUE | FALSE] ON ERROR|EMPTY: the
    // word taken into mode (and the DEFAULT value); gives ERROR or EMPTY, empty when no such
    // clause stands next.
    QString Behaviour(QString& mode, ExprPtr& value, bool emptyAllowed, bool truthAllowed);
    void Behaviours(QString& onError, ExprPtr& errorValue, QString& onEmpty, ExprPtr& emptyValue, bool emptyAllowed);
    void Value(Expr& f);
    void Query(Expr& f);
    void Exists(Expr& f);
    void Generate(Expr& f, bool object);
    void Aggregate(Expr& f, bool object);
    // [NULL | ABSENT] ON NULL and RETURNING of JSON_OBJECT, JSON_ARRAY and their aggregates
    // (an object's NULLs kept unless told); whether NULLs are left out.
    bool NullsAndReturning(const Expr& f, bool object, QString& type);
    [[noreturn]] void Unimplemented(const QString& what);

    EmbeddedSqlParser& parser;
};
