#pragma once

#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedSqlTree.h"

#include <QHash>
#include <QSet>

// Writes a bound statement as SQLite SQL whose results are Oracle's: arithmetic, ||,
// comparisons of text with numbers, ROUND and TRUNC go through the instance's ora_
// functions; ORDER BY gets Oracle's NULLS defaults; a scalar sub-query of many rows fails
// with ORA-01427; schema names become the attached databases, sequences their functions.
// Offsets of the result map back to the statement as written.
class EmbeddedSqlEmitter {
public:
    static EmbeddedDialect::Result Emit(const EmbeddedSqlTree::Statement& s, const QString& input, const QString& ownSchema,
                                        const QStringList& schemas);
    // A column heading as Oracle makes it from an expression: capitals, no white space
    // outside quotes.
    static QString Heading(QStringView expressionText);

private:
    using Expr = EmbeddedSqlTree::Expr;
    using Query = EmbeddedSqlTree::Query;
    using From = EmbeddedSqlTree::From;
    using Type = EmbeddedSqlTree::Type;

    EmbeddedSqlEmitter(const QString& input, const QString& ownSchema, const QStringList& schemas);
    void Mark(int inputPos);
    void Put(const QString& text) { m_r.sql += text; }
    void Statement(const EmbeddedSqlTree::Statement& s);
    void QueryText(const Query& q, bool scalar = false);
    void Member(const Query& q);
    void Block(const Query& q, bool scalar);
    void GroupingSets(const Query& q, bool scalar);
    // A compound query or ROLLUP, CUBE and GROUPING SETS sorted by a NUMBER that may be long:
    // through a named set whose columns sort by ora_numkey. False, and nothing written, otherwise.
    bool SortedOutside(const Query& q, bool scalar);
    void Hierarchy(const Query& q);
    QString Key(const Expr& e) const;
    void Body(const Query& q, const QVector<const Expr*>& kept, qint64 earlyLimit, const QVector<int>* set);
    void RowLimit(const Query& q);
    void Quantified(const Expr& e);
    static qint64 RownumLimit(const Query& q, QVector<const Expr*>* kept);
    static bool Aggregated(const Query& q);
    // owner: the query whose ORDER BY it is, for the select items a place or alias names.
    // keyed: long NUMBERs sort by ora_numkey (not where a RANGE frame reckons with the values).
    void OrderBy(const QVector<EmbeddedSqlTree::Order>& order, const Query* owner = nullptr, bool keyed = true);
    void FromItem(const From& f);
    void TableName(const QStringList& name, const QVector<bool>& quoted, int pos);
    void Expression(const Expr& e);
    void Operand(const Expr& e, Type other);
    static bool Padded(const Expr& e);
    void Trimmed(const Expr& e);
    static Type Beside(const QVector<EmbeddedSqlTree::ExprPtr>& values);
    void AsText(const Expr& e);
    static QString WriteConversion(const QString& declared, Type value, bool bind);
    static QString ArgumentConversion(const QString& fn, int i, const Expr& call, bool dated);
    // A number literal SQLite would not keep exactly.
    static bool LongNumber(const Expr& e);
    // OWNER.NAME of a NEXTVAL or CURRVAL reference.
    QString SequenceKey(const Expr& e) const;
    // A number worked out by the statement rather than read from a column or a short literal.
    static bool Computed(const Expr& e);
    // A NUMBER that may hold more than 15 digits, which SQLite's own ordering puts after the rest.
    static bool MayBeLong(const Expr& e);
    // Whether comparing the two takes ora_numcmp; ordering: <, >, <=, >= or BETWEEN.
    static bool NumberCompare(const Expr& a, const Expr& b, bool ordering);
    // A NUMBER where SQLite's own text functions take it: as the server prints it.
    void NumberAsText(const Expr& e);
    // "(ora_numcmp(a, b)", a text side made a number.
    void NumCmp(const Expr& a, const Expr& b);
    void Function(const Expr& e);
    void List(const QVector<EmbeddedSqlTree::ExprPtr>& args, int from = 0);
    QString Part(const QString& name, bool quoted) const;
    // name in double quotes, its own quotes doubled; and the same as a column's alias.
    void PutQuoted(const QString& name);
    void PutAs(const QString& name);
    QString Bind(const QString& name) const;

    const QString& m_input;
    QString m_own;
    const QStringList& m_schemas;
    EmbeddedDialect::Result m_r;
    // Inner aggregates of a nested aggregate query, by the column that carries them.
    QHash<const Expr*, QString> m_inner;
    // Sequences whose NEXTVAL the statement names, and those it has taken: later references
    // give the same value.
    QSet<QString> m_nextNamed, m_nextTaken;
    // The grouping set a block of ROLLUP, CUBE or GROUPING SETS groups by.
    const QVector<int>* m_groupSet = nullptr;
    // The query SortedOutside sorts and limits, which writes its rows without either.
    const Query* m_sortedOutside = nullptr;
    // Inside CONNECT BY: what LEVEL reads, and the parent row's name under PRIOR.
    QString m_level, m_prior, m_child;
};
