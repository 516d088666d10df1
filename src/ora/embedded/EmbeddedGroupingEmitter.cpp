#include "ora/embedded/EmbeddedGroupingEmitter.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedSqlEmitter.h"
#include "ora/embedded/EmbeddedTypeCast.h"
#include "ora/embedded/EmbeddedWordSet.h"
#include "ora/embedded/EmbeddedRowLimitEmitter.h"

#include <QRegularExpression>
#include <QSet>

bool EmbeddedGroupingEmitter::SortedOutside(const Query& q, bool scalar)
{
    if (q.orderBy.isEmpty() || (q.kind == Query::Kind::Select && q.groupingSets.isEmpty()) || q.fetchPercent || q.withTies)
        return false;
    const Query* first = &q;
    while (first->kind == Query::Kind::SetOp)
        first = first->left.get();
    // The columns' headings as the engine would give them, and the item behind each.
    QStringList headings;
    QVector<const Expr*> items;
    for (const auto& it : first->items) {
        if (it.star) {
            if (it.starNames.isEmpty())
                return false;
            for (const QString& n : it.starNames) {
                headings << (em.m_input.contains(u'"' + n + u'"') ? n : n.toUpper());
                items << nullptr;
            }
            continue;
        }
        const bool plainColumn = it.expr->kind == Expr::Kind::Name && !IsPseudo(it.expr->text);
        headings << (!it.alias.isEmpty() ? it.alias
                     : plainColumn       ? (it.expr->quoted.value(it.expr->parts.size() - 1) ? it.expr->parts.back() : it.expr->parts.back().toUpper())
                                         : em.Heading(em.m_input.mid(it.pos, it.end - it.pos)));
        items << it.expr.get();
    }
    // Each sort key's column: a place, an alias or a column's name; under ROLLUP, CUBE or
    // GROUPING SETS a key the list does not show is a column of its own, left out at the end.
    QVector<int> at;
    QVector<EmbeddedSqlTree::Item> hidden;
    const bool sets = q.kind == Query::Kind::Select && !q.groupingSets.isEmpty();
    for (const auto& o : q.orderBy) {
        int k = -1;
        if (o.expr->kind == Expr::Kind::Number) {
            k = o.expr->text.toInt() - 1;
        } else if (o.expr->kind == Expr::Kind::Name && o.expr->parts.size() == 1) {
            for (int i = 0; i < headings.size() && k < 0; ++i)
                if (headings[i].compare(o.expr->parts.back(), Qt::CaseInsensitive) == 0)
                    k = i;
        } else {
            for (int i = 0; i < items.size() && k < 0; ++i)
                if (items[i] && em.Key(*items[i]) == em.Key(*o.expr))
                    k = i;
        }
        if (k < 0 && sets && o.expr->kind != Expr::Kind::Number && !o.expr->aliasRef) {
            EmbeddedSqlTree::Item key;
            key.expr = o.expr;
            key.pos = o.expr->pos;
            key.end = o.expr->end;
            k = int(headings.size() + hidden.size());
            hidden << key;
            at << k;
            continue;
        }
        if (k < 0 || k >= headings.size())
            return false;
        at << k;
    }
    // A column sorts by its key when a block may give a long number there.
    std::function<bool(const Query&, int)> mayBeLong = [&](const Query& b, int k) {
        if (b.kind == Query::Kind::SetOp)
            return mayBeLong(*b.left, k) || mayBeLong(*b.right, k);
        int i = 0;
        for (const auto& it : b.items) {
            const int width = it.star ? int(it.starNames.size()) : 1;
            if (k < i + width)
                return it.star || em.MayBeLong(*it.expr);
            i += width;
        }
        return true;
    };
    QVector<bool> keyed;
    bool any = false;
    for (const int k : at) {
        keyed << (q.columnTypes.value(k) == Type::Number && mayBeLong(q, k));
        any = any || keyed.back();
    }
    if (!any && hidden.isEmpty())
        return false;
    QStringList columns, shown;
    for (int i = 0; i < headings.size() + hidden.size(); ++i) {
        columns << QStringLiteral("tvk_%1").arg(i + 1);
        if (i < headings.size())
            shown << columns.back() + QStringLiteral(" AS ") + SqlQuote::Name(headings[i]);
    }
    em.Mark(q.pos);
    em.Put(QStringLiteral("WITH tvk_set (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") AS ("));
    const Query* outer = em.m_sortedOutside;
    Query wide;
    if (!hidden.isEmpty()) {
        wide = q;
        wide.items += hidden;
    }
    em.m_sortedOutside = hidden.isEmpty() ? &q : &wide;
    em.QueryText(*em.m_sortedOutside, scalar);
    em.m_sortedOutside = outer;
    em.Put(QStringLiteral(") SELECT ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" FROM tvk_set ORDER BY "));
    for (int i = 0; i < at.size(); ++i) {
        const auto& o = q.orderBy[i];
        const QString column = columns[at[i]];
        const bool nullsFirst = o.nulls == 0 ? o.desc : o.nulls == 1;
        em.Put((i ? QStringLiteral(", ") : QString()) + (keyed[i] ? QStringLiteral("ora_numkey(") + column + u')' : column)
            + QLatin1String(o.desc ? " DESC" : " ASC") + QLatin1String(nullsFirst ? " NULLS FIRST" : " NULLS LAST"));
    }
    if (q.fetch || q.offset)
        EmbeddedRowLimitEmitter(em).RowLimit(q);
    return true;
}

// One block per grouping set, UNION ALL: the expressions a set leaves out are NULL there and
// GROUPING() of them 1.
void EmbeddedGroupingEmitter::GroupingSets(const Query& q, bool scalar)
{
    if (q.nestedAggregates || EmbeddedRowLimitEmitter::RownumLimit(q, nullptr) >= 0)
        throw Unsupported(QStringLiteral("ROLLUP, CUBE or GROUPING SETS with ROWNUM or nested aggregates"), q.pos);
    QSet<QString> all;
    for (const auto& g : q.groupBy)
        all << em.Key(*g);
    for (int s = 0; s < q.groupingSets.size(); ++s) {
        if (s)
            em.Put(QStringLiteral(" UNION ALL "));
        const auto keys = [&](int set) {
            QSet<QString> out;
            for (int i : q.groupingSets[set])
                out << em.Key(*q.groupBy[i]);
            return out;
        };
        const QSet<QString> in = keys(s);
        // GROUP_ID(): how many sets before this one group by the same expressions.
        int repeats = 0;
        for (int t = 0; t < s; ++t)
            repeats += keys(t) == in ? 1 : 0;
        em.m_inner.clear();
        const auto mark = [&](const Expr& e) {
            if (e.kind == Expr::Kind::Function && Is(e.text, "GROUPING") && e.args.size() == 1) {
                em.m_inner.insert(&e, in.contains(em.Key(*e.args[0])) ? QStringLiteral("0") : QStringLiteral("1"));
                return false;
            }
            // GROUPING_ID(a, b, ...): the GROUPING bits of its arguments, the first the highest.
            if (e.kind == Expr::Kind::Function && Is(e.text, "GROUPING_ID") && !e.args.isEmpty()) {
                qint64 bits = 0;
                for (const auto& x : e.args)
                    bits = bits * 2 + (in.contains(em.Key(*x)) ? 0 : 1);
                em.m_inner.insert(&e, QString::number(bits));
                return false;
            }
            if (e.kind == Expr::Kind::Function && Is(e.text, "GROUP_ID") && e.args.isEmpty()) {
                em.m_inner.insert(&e, QString::number(repeats));
                return false;
            }
            const QString k = em.Key(e);
            if (all.contains(k) && !in.contains(k)) {
                em.m_inner.insert(&e, QStringLiteral("NULL"));
                return false;
            }
            return true;
        };
        for (const auto& it : q.items)
            if (it.expr)
                WalkBlock(*it.expr, mark);
        if (q.having)
            WalkBlock(*q.having, mark);
        em.m_groupSet = &q.groupingSets[s];
        em.Block(q, scalar && q.groupingSets.size() == 1);
        em.m_groupSet = nullptr;
    }
    em.m_inner.clear();
    if (q.orderBy.isEmpty() || em.m_sortedOutside == &q)
        return;
    // The compound query sorts by its columns' places.
    em.Put(QStringLiteral(" ORDER BY "));
    for (int i = 0; i < q.orderBy.size(); ++i) {
        const auto& o = q.orderBy[i];
        int at = -1;
        if (o.expr->kind == Expr::Kind::Number)
            at = o.expr->text.toInt() - 1;
        for (int j = 0; j < q.items.size() && at < 0; ++j) {
            const auto& it = q.items[j];
            if (it.star)
                continue;
            if ((o.expr->aliasRef && it.alias.compare(o.expr->parts.back(), Qt::CaseInsensitive) == 0)
                || (!o.expr->aliasRef && em.Key(*it.expr) == em.Key(*o.expr)))
                at = j;
        }
        if (at < 0)
            throw Unsupported(QStringLiteral("ORDER BY of ROLLUP, CUBE or GROUPING SETS by what the select list does not show"),
                              o.expr->pos);
        if (i)
            em.Put(QStringLiteral(", "));
        const bool nullsFirst = o.nulls == 0 ? o.desc : o.nulls == 1;
        em.Put(QString::number(at + 1) + QLatin1String(o.desc ? " DESC" : " ASC")
            + QLatin1String(nullsFirst ? " NULLS FIRST" : " NULLS LAST"));
    }
}
