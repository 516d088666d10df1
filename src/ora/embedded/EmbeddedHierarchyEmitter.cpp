#include "ora/embedded/EmbeddedHierarchyEmitter.h"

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

// CONNECT BY as a recursive query: the rows of START WITH (every row without it), then each
// row's children by the condition, PRIOR naming the parent. Rows come depth first, siblings in
// the order of ORDER SIBLINGS BY; a child that is its own ancestor (the PRIOR values seen
// again) is a loop: ORA-01436, or left out under NOCYCLE, where CONNECT_BY_ISCYCLE marks its
// parent.
void EmbeddedHierarchyEmitter::Hierarchy(const Query& q)
{
    if (q.from.size() != 1 || q.from[0]->kind == From::Kind::Join || !q.groupingSets.isEmpty() || q.nestedAggregates)
        throw Unsupported(QStringLiteral("CONNECT BY over a join or with ROLLUP"), q.pos);
    Conditions kept;
    const qint64 limit = EmbeddedRowLimitEmitter::RownumLimit(q, &kept);
    const From& f = *q.from[0];
    const QString a = !f.alias.isEmpty() ? em.Part(f.alias, f.alias != f.alias.toUpper())
                      : f.kind == From::Kind::Table ? em.Part(f.name.back(), f.quoted.constLast())
                                                    : QStringLiteral("tvk_a");
    // CONNECT_BY_ROOT, SYS_CONNECT_BY_PATH and a select item's PRIOR travel down the tree as
    // columns; CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE are worked out for the rows found.
    QVector<const Expr*> carried;
    QVector<const Expr*> priors;
    bool leaf = false, cycle = false;
    bool selectList = false;
    const auto collect = [&](const Expr& e) {
        if ((e.kind == Expr::Kind::Unary && Is(e.text, "CONNECT_BY_ROOT"))
            || (e.kind == Expr::Kind::Function && Is(e.text, "SYS_CONNECT_BY_PATH") && e.args.size() == 2)) {
            carried << &e;
            return false;
        }
        if (e.kind == Expr::Kind::Unary && Is(e.text, "PRIOR")) {
            if (!selectList)
                throw Unsupported(QStringLiteral("PRIOR outside CONNECT BY and the select list"), e.pos);
            carried << &e;
            return false;
        }
        if (e.kind == Expr::Kind::Name && IsPseudo(e.text)) {
            leaf = leaf || e.text.endsWith(QLatin1String("ISLEAF"));
            cycle = cycle || e.text.endsWith(QLatin1String("ISCYCLE"));
        }
        return true;
    };
    selectList = true;
    for (const auto& it : q.items)
        if (it.expr)
            WalkBlock(*it.expr, collect);
    selectList = false;
    if (q.where)
        WalkBlock(*q.where, collect);
    for (const auto& o : q.orderBy)
        if (!o.expr->aliasRef && !q.orderSiblings)
            WalkBlock(*o.expr, collect);
    std::function<void(const Expr&)> findPriors = [&](const Expr& e) {
        if (e.kind == Expr::Kind::Unary && Is(e.text, "PRIOR")) {
            priors << e.args[0].get();
            return;
        }
        for (const auto& x : e.args)
            findPriors(*x);
    };
    findPriors(*q.connectBy);
    const auto key = [&] {
        em.Put(QStringLiteral("char(1)"));
        for (const Expr* p : priors) {
            em.Put(QStringLiteral(" || quote("));
            em.Expression(*p);
            em.Put(QStringLiteral(") || char(1)"));
        }
    };
    const bool dual = f.kind == From::Kind::Table && Is(f.name.back(), "DUAL")
                      && (f.name.size() == 1 || Is(f.name[0], "SYS") || Is(f.name[0], "PUBLIC"));
    // Without PRIOR (a row generator) there is no loop to see: no trail grows with the depth,
    // and the rows come out of the recursion in the tree's order, so nothing sorts them and
    // the first ones are there before the last are worked out.
    const bool generator = priors.isEmpty();
    const auto columns = [&](bool step) {
        em.Put(a + QStringLiteral(".*, "));
        if (step && generator) {
            em.Put(QStringLiteral("tvk_p.tvk_level + 1, tvk_p.tvk_trail, tvk_p.tvk_ord"));
        } else {
            em.Put(step ? QStringLiteral("tvk_p.tvk_level + 1, tvk_p.tvk_trail || ") : QStringLiteral("1 AS tvk_level, "));
            key();
            em.Put(step ? QStringLiteral(", tvk_p.tvk_ord || printf('%010d', ") : QStringLiteral(" AS tvk_trail, printf('%010d', "));
            em.Put(a + QStringLiteral(".tvk_id)"));
        }
        if (!step)
            em.Put(QStringLiteral(" AS tvk_ord"));
        for (int i = 0; i < carried.size(); ++i) {
            const Expr& c = *carried[i];
            em.Put(QStringLiteral(", "));
            if (c.kind == Expr::Kind::Unary && Is(c.text, "PRIOR")) {
                // The parent's value; a root has none.
                if (step)
                    em.Expression(c);
                else
                    em.Put(QStringLiteral("NULL"));
            } else if (c.kind == Expr::Kind::Unary) {
                if (step)
                    em.Put(QStringLiteral("tvk_p.tvk_c%1").arg(i));
                else
                    em.Expression(*c.args[0]);
            } else {
                em.Put(QStringLiteral("ora_concat(") + (step ? QStringLiteral("tvk_p.tvk_c%1").arg(i) : QStringLiteral("NULL")));
                em.Put(QStringLiteral(", ora_concat("));
                em.Expression(*c.args[1]);
                // A value holding the separator would make the path ambiguous: ORA-30004.
                em.Put(QStringLiteral(", tvk_path_part("));
                em.Expression(*c.args[0]);
                em.Put(QStringLiteral(", "));
                em.Expression(*c.args[1]);
                em.Put(QStringLiteral(")))"));
            }
            if (!step)
                em.Put(QStringLiteral(" AS tvk_c%1").arg(i));
        }
    };
    // The rows of the source that the condition makes children of the row tvk_p.
    const auto children = [&](bool looping) {
        em.Put(QStringLiteral("(SELECT 1 FROM tvk_s ") + a + QStringLiteral(" WHERE "));
        em.Expression(*q.connectBy);
        if (looping) {
            em.Put(QStringLiteral(" AND instr(tvk_p.tvk_trail, "));
            key();
            em.Put(QStringLiteral(") > 0"));
        }
        em.Put(QStringLiteral(")"));
    };
    em.Mark(q.pos);
    em.Put(QStringLiteral("SELECT "));
    // The select list reads the tree's rows under the query's own name for the table.
    for (int i = 0; i < carried.size(); ++i)
        em.m_inner.insert(carried[i], a + QStringLiteral(".tvk_c%1").arg(i));
    em.m_level = a + QStringLiteral(".tvk_level");
    em.m_tree = a;
    for (int i = 0; i < q.items.size(); ++i) {
        const auto& it = q.items[i];
        if (i)
            em.Put(QStringLiteral(", "));
        em.Mark(it.pos);
        if (it.star) {
            if (it.starNames.isEmpty())
                throw Unsupported(QStringLiteral("* of a table the catalogue does not describe under CONNECT BY"), it.pos);
            QStringList names;
            for (const QString& n : it.starNames)
                names << a + QStringLiteral(".\"") + QString(n).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
            em.Put(names.join(QStringLiteral(", ")));
            continue;
        }
        em.Expression(*it.expr);
        const QString heading = !it.alias.isEmpty() ? it.alias
                                : it.expr->kind == Expr::Kind::Name && !IsPseudo(it.expr->text)
                                    ? it.expr->parts.back()
                                    : em.Heading(QStringView(em.m_input).mid(it.pos, it.end - it.pos));
        em.PutAs(heading);
    }
    em.m_level.clear();
    em.m_tree.clear();
    em.Mark(q.fromPos);
    const QHash<const Expr*, QString> outer = em.m_inner;
    em.m_inner.clear();
    // ROWNUM numbers the rows WHERE lets through in the tree's order, before grouping or sorting.
    if (limit >= 0)
        em.Put(QStringLiteral(" FROM (SELECT *"));
    em.Put(QStringLiteral(" FROM (WITH RECURSIVE tvk_s AS MATERIALIZED (SELECT *, row_number() OVER ("));
    // Siblings come in the order given, the order of any one parent's children among all rows.
    if (q.orderSiblings) {
        QVector<EmbeddedSqlTree::Order> siblings;
        for (const auto& o : q.orderBy) {
            EmbeddedSqlTree::Order by = o;
            const int at = o.expr->kind == Expr::Kind::Number ? o.expr->text.toInt() - 1 : -1;
            for (int j = 0; j < q.items.size(); ++j) {
                const auto& it = q.items[j];
                if (!it.star && (j == at || (o.expr->aliasRef && it.alias.compare(o.expr->parts.back(), Qt::CaseInsensitive) == 0)))
                    by.expr = it.expr;
            }
            siblings << by;
        }
        em.OrderBy(siblings);
    }
    em.Put(QStringLiteral(") AS tvk_id FROM "));
    em.FromItem(f);
    em.Put(QStringLiteral("), tvk_h AS (SELECT "));
    em.m_level = QStringLiteral("1"); // a root's path and CONNECT_BY_ROOT may read LEVEL
    em.m_rootRow = true;
    columns(false);
    em.m_rootRow = false;
    em.Put(QStringLiteral(" FROM tvk_s ") + a);
    if (q.startWith) {
        em.m_level = QStringLiteral("1");
        em.Put(QStringLiteral(" WHERE "));
        em.Expression(*q.startWith);
    }
    em.m_level = QStringLiteral("(tvk_p.tvk_level + 1)");
    em.m_child = a; // beside the parent's row, a plain name is the child's
    // Over the one row of DUAL each level adds one row: the child's ROWNUM is its LEVEL.
    em.m_rownumIsLevel = dual;
    em.Put(QStringLiteral(" UNION ALL SELECT "));
    columns(true);
    em.Put(QStringLiteral(" FROM tvk_h tvk_p, tvk_s ") + a + QStringLiteral(" WHERE CASE WHEN "));
    em.Expression(*q.connectBy);
    // Without PRIOR there is nothing to see again: the condition alone ends the tree.
    if (priors.isEmpty()) {
        // Every level joins each row again, and the rows still to visit are each level's
        // siblings on the way down: the server's memory ends where their count passes ten
        // million.
        em.Put(QStringLiteral(" THEN CASE WHEN tvk_p.tvk_level%1 < 10000000 THEN 1"
                              " ELSE tvk_raise(30009, 'Not enough memory for CONNECT BY operation') END ELSE 0 END")
                   .arg(dual ? QString() : QStringLiteral(" * (SELECT count(*) FROM tvk_s)")));
    } else {
        em.Put(QStringLiteral(" THEN CASE WHEN instr(tvk_p.tvk_trail, "));
        key();
    }
    if (!priors.isEmpty())
        em.Put(q.noCycle ? QStringLiteral(") = 0 THEN 1 ELSE 0 END ELSE 0 END")
                  : QStringLiteral(") = 0 THEN 1 ELSE tvk_raise(1436, 'CONNECT BY loop in user data') END ELSE 0 END"));
    // Deepest first, each parent's children in their order: depth first, as the tree reads
    // (over DUAL each level has one row, and the queue's own order is the level's).
    if (generator && !dual)
        em.Put(QStringLiteral(" ORDER BY tvk_level DESC, tvk_id"));
    em.Put(QStringLiteral(") SELECT *"));
    if (leaf) {
        em.Put(QStringLiteral(", NOT EXISTS "));
        children(false);
        em.Put(QStringLiteral(" AS tvk_leaf"));
    }
    if (cycle) {
        em.Put(QStringLiteral(", "));
        if (priors.isEmpty()) {
            em.Put(QStringLiteral("0"));
        } else {
            em.Put(QStringLiteral("EXISTS "));
            children(true);
        }
        em.Put(QStringLiteral(" AS tvk_cycle"));
    }
    em.m_level.clear();
    em.m_child.clear();
    em.m_rownumIsLevel = false;
    em.Put(QStringLiteral(" FROM tvk_h tvk_p) ") + a);
    em.m_inner = outer;
    em.m_level = a + QStringLiteral(".tvk_level");
    em.m_tree = a;
    if (!kept.isEmpty()) {
        em.Put(QStringLiteral(" WHERE "));
        for (int i = 0; i < kept.size(); ++i) {
            if (i)
                em.Put(QStringLiteral(" AND "));
            em.Expression(*kept[i]);
        }
    }
    if (limit >= 0) {
        em.Put(generator ? QString() : QStringLiteral(" ORDER BY %1.tvk_ord").arg(a));
        EmbeddedRowLimitEmitter(em).Rownum(q, limit, QStringLiteral(") ") + a);
    }
    if (!q.groupBy.isEmpty()) {
        em.Put(QStringLiteral(" GROUP BY "));
        em.List(q.groupBy);
    }
    if (q.having) {
        em.Put(QStringLiteral(" HAVING "));
        em.Expression(*q.having);
    }
    if (!q.orderBy.isEmpty() && !q.orderSiblings)
        em.OrderBy(q.orderBy, &q);
    else if (!em.Aggregated(q) && !generator)
        em.Put(QStringLiteral(" ORDER BY ") + a + QStringLiteral(".tvk_ord"));
    em.m_level.clear();
    em.m_tree.clear();
    em.m_inner.clear();
}
