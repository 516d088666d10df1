#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"

#include <QString>
#include <QVarLengthArray>
#include <QVector>

class OraError;

// The names and small words the SQL emitters share. The emitters derive from it, so their code names
// these as its own and meets no other file's helpers of the same name.
struct EmbeddedEmitterTools {
    using Expr = EmbeddedSqlTree::Expr;
    using Query = EmbeddedSqlTree::Query;
    using From = EmbeddedSqlTree::From;
    using Type = EmbeddedSqlTree::Type;
    // Conditions AND joins, as the ROWNUM limit leaves them.
    using Conditions = QVarLengthArray<const Expr*, 8>;

    static OraError Unsupported(const QString& what, int pos);
    // q'[...]' as a plain literal.
    static QString PlainLiteral(const QString& t);
    // A word of the tree against a literal, the length first: most differ there, and the
    // library's comparison is a call each time.
    template <qsizetype N>
    static bool Is(const QString& s, const char (&word)[N])
    {
        if (s.size() != N - 1)
            return false;
        const QChar* d = s.constData();
        for (qsizetype i = 0; i < N - 1; ++i)
            if (d[i].unicode() != uchar(word[i]))
                return false;
        return true;
    }
    // Whether the name is one the binder made a pseudo-column (SYSDATE, ROWNUM, LEVEL ...).
    static bool IsPseudo(const QString& text)
    {
        return !text.isEmpty() && text.front() == u'p' && text.startsWith(QLatin1String("pseudo:"));
    }
    // Calls visit on e and, while visit returns true, on its operands; a sub-query is a block
    // of its own and is not entered.
    template <typename Visit>
    static void WalkBlock(const EmbeddedSqlTree::Expr& e, const Visit& visit)
    {
        using Kind = EmbeddedSqlTree::Expr::Kind;
        if (e.kind == Kind::Subquery || e.kind == Kind::Exists || !visit(e))
            return;
        for (const auto& a : e.args)
            WalkBlock(*a, visit);
    }
    // The conditions AND joins, in their order.
    static void Conjuncts(const EmbeddedSqlTree::Expr* e, QVarLengthArray<const EmbeddedSqlTree::Expr*, 8>& out);
    // How each key of an aggregate's own ORDER BY sorts: a|d, then f|l for where its NULLs go.
    static QString SortHow(const QVector<EmbeddedSqlTree::Order>& order);
};
