#include "ora/embedded/EmbeddedPivot.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSqlParser.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {
using Tree = EmbeddedSqlTree;
using Expr = Tree::Expr;
using ExprPtr = Tree::ExprPtr;

// The nodes made here stand where the clause stands in the statement.
struct Maker {
    int pos, end;
    ExprPtr Node(Expr::Kind kind) const
    {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->pos = pos;
        e->end = end;
        return e;
    }
    ExprPtr Column(const QString& name, const QString& of = QString()) const
    {
        ExprPtr e = Node(Expr::Kind::Name);
        if (!of.isEmpty()) {
            e->parts << of;
            e->quoted << false;
        }
        e->parts << name;
        // Quoted only where a plain name would not do: the engine's own spelling heads a column
        // the query names as it stands.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
        e->quoted << (!plain.match(name).hasMatch() || EmbeddedSqlParser::IsReserved(name.toUpper()));
        return e;
    }
    ExprPtr Number(int n) const
    {
        ExprPtr e = Node(Expr::Kind::Number);
        e->text = QString::number(n);
        return e;
    }
    ExprPtr Joined(Expr::Kind kind, const QString& op, const ExprPtr& a, const ExprPtr& b) const
    {
        ExprPtr e = Node(kind);
        e->text = op;
        e->args = {a, b};
        return e;
    }
    static ExprPtr Copy(const ExprPtr& e) { return std::make_shared<Expr>(*e); }
    void Item(Tree::Query& q, const ExprPtr& e, const QString& name) const
    {
        Tree::Item it;
        it.expr = e;
        it.alias = name;
        it.aliasQuoted = !name.isEmpty();
        it.pos = pos;
        it.end = end;
        q.items << it;
    }
};

bool Named(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The columns an expression reads, by name.
void Reads(const Expr& e, QStringList& out)
{
    if (e.kind == Expr::Kind::Name)
        out << e.parts.back();
    for (const auto& a : e.args)
        Reads(*a, out);
}

Tree::QueryPtr Block(const Maker& m)
{
    auto q = std::make_shared<Tree::Query>();
    q->pos = m.pos;
    q->end = m.end;
    q->fromPos = m.pos;
    return q;
}

// 1, 2, ... n as rows of the column TVK_N, in that order: SELECT LEVEL FROM DUAL CONNECT BY
// LEVEL <= n (a compound query there would be joined branch by branch, and its rows come
// in the branches' order).
Tree::QueryPtr Numbers(const Maker& m, int n)
{
    Tree::QueryPtr q = Block(m);
    const auto level = [&] {
        ExprPtr e = m.Node(Expr::Kind::Name);
        e->parts << QStringLiteral("LEVEL");
        e->quoted << false;
        return e;
    };
    m.Item(*q, level(), QStringLiteral("TVK_N"));
    auto dual = std::make_shared<Tree::From>();
    dual->name = QStringList{QStringLiteral("DUAL")};
    dual->quoted = {false};
    dual->pos = m.pos;
    dual->end = m.end;
    q->from << dual;
    q->connectBy = m.Joined(Expr::Kind::Compare, QStringLiteral("<="), level(), m.Number(n));
    return q;
}
} // namespace

EmbeddedSqlTree::QueryPtr EmbeddedPivot::Query(const EmbeddedSqlTree::Pivot& p, const EmbeddedSqlTree::FromPtr& source,
                                               const QVector<EmbeddedSqlBinder::Column>& columns)
{
    const Maker m{p.pos, p.end};
    Tree::QueryPtr q = Block(m);
    QSet<QString> made;
    const auto name = [&](const QString& n) {
        if (made.contains(n.toUpper()))
            throw OraError::Server(918, QStringLiteral("column ambiguously defined"), p.pos);
        made.insert(n.toUpper());
        return n;
    };
    if (!p.unpivot) {
        q->from << source;
        QStringList named = p.forColumns;
        for (const auto& a : p.aggregates)
            Reads(*a, named);
        // Grouped by every column the clause does not name.
        for (const auto& c : columns) {
            if (Named(named, c.name))
                continue;
            name(c.name);
            m.Item(*q, m.Column(c.name), QString()); // named as the column itself
            q->groupBy << m.Column(c.name);
        }
        for (int v = 0; v < p.values.size(); ++v) {
            ExprPtr match;
            for (int k = 0; k < p.forColumns.size(); ++k) {
                ExprPtr equal = m.Joined(Expr::Kind::Compare, QStringLiteral("="), m.Column(p.forColumns[k]), Maker::Copy(p.values[v][k]));
                match = match ? m.Joined(Expr::Kind::And, QString(), match, equal) : equal;
            }
            for (int a = 0; a < p.aggregates.size(); ++a) {
                // The aggregate of the rows of this value alone: COUNT(*) counts them.
                ExprPtr aggregate = Maker::Copy(p.aggregates[a]);
                const ExprPtr& of = aggregate->args.value(0);
                ExprPtr only = m.Node(Expr::Kind::Case);
                only->args = {match, !of || of->kind == Expr::Kind::Star ? m.Number(1) : of};
                if (aggregate->args.isEmpty())
                    aggregate->args << only;
                else
                    aggregate->args[0] = only;
                const QString& alias = p.aggregateAliases.value(a);
                m.Item(*q, aggregate, name(alias.isEmpty() ? p.names[v] : p.names[v] + u'_' + alias));
            }
        }
        return q;
    }
    // UNPIVOT: each row of the source beside each IN entry, in that order.
    auto entries = std::make_shared<Tree::From>();
    entries->kind = Tree::From::Kind::Derived;
    entries->query = Numbers(m, int(p.columns.size()));
    entries->alias = QStringLiteral("TVK_U");
    entries->pos = p.pos;
    entries->end = p.end;
    auto join = std::make_shared<Tree::From>();
    join->kind = Tree::From::Kind::Join;
    join->join = QStringLiteral("CROSS");
    join->left = source;
    join->right = entries;
    join->pos = source->pos;
    join->end = p.end;
    q->from << join;
    QStringList unpivoted;
    for (const auto& c : p.columns)
        unpivoted += c;
    for (const auto& c : columns)
        if (!Named(unpivoted, c.name)) {
            name(c.name);
            m.Item(*q, m.Column(c.name), QString());
        }
    // CASE TVK_U.TVK_N WHEN 1 THEN ... WHEN 2 THEN ... END
    const auto chosen = [&](const std::function<ExprPtr(int)>& of) {
        ExprPtr e = m.Node(Expr::Kind::Case);
        e->caseOperand = true;
        e->args << m.Column(QStringLiteral("TVK_N"), QStringLiteral("TVK_U"));
        for (int i = 0; i < p.columns.size(); ++i)
            e->args << m.Number(i + 1) << of(i);
        return e;
    };
    for (int k = 0; k < p.forColumns.size(); ++k)
        m.Item(*q, chosen([&](int i) { return Maker::Copy(p.values[i][k]); }), name(p.forColumns[k]));
    ExprPtr kept;
    for (int v = 0; v < p.measures.size(); ++v) {
        // The measure's columns are of one type family.
        EmbeddedSqlTree::Type type = EmbeddedSqlTree::Type::Unknown;
        for (const auto& entry : p.columns)
            for (const auto& c : columns)
                if (c.name.compare(entry[v], Qt::CaseInsensitive) == 0 && c.type != EmbeddedSqlTree::Type::Unknown) {
                    if (type != EmbeddedSqlTree::Type::Unknown && !EmbeddedSqlTree::SameFamily(type, c.type))
                        throw OraError::Server(1790, QStringLiteral("expression must have same datatype as corresponding expression"),
                                               p.pos);
                    type = c.type;
                }
        const auto measure = [&] { return chosen([&](int i) { return m.Column(p.columns[i][v]); }); };
        m.Item(*q, measure(), name(p.measures[v]));
        ExprPtr present = m.Node(Expr::Kind::IsNull);
        present->negated = true;
        present->args = {measure()};
        kept = kept ? m.Joined(Expr::Kind::Or, QString(), kept, present) : present;
    }
    // EXCLUDE NULLS: a row whose measures are all NULL goes.
    if (!p.includeNulls)
        q->where = kept;
    return q;
}
