#include "ora/embedded/EmbeddedUpdatableView.h"

#include "ora/embedded/EmbeddedSqlBinder.h"

#include <algorithm>

namespace {
using Tree = EmbeddedSqlTree;
using Expr = Tree::Expr;

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Holds(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return Same(n, name); });
}

// An aggregate or analytic function of the block itself (a sub-query's own are its own).
bool Aggregated(const Expr& e)
{
    if (e.kind == Expr::Kind::Function && (e.over || EmbeddedSqlBinder::IsAggregate(e.text)))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const Tree::ExprPtr& a) { return Aggregated(*a); });
}

bool Rownum(const Expr& e)
{
    if (e.kind == Expr::Kind::Name && e.parts.size() == 1 && !e.quoted.value(0) && e.parts[0] == QLatin1String("ROWNUM"))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const Tree::ExprPtr& a) { return Rownum(*a); });
}

// The conditions ANDed at the top of a WHERE or ON.
void Conjuncts(const Tree::ExprPtr& e, QVector<const Expr*>& out)
{
    if (!e)
        return;
    if (e->kind == Expr::Kind::And) {
        for (const auto& a : e->args)
            Conjuncts(a, out);
        return;
    }
    out << e.get();
}

QStringList ItemNames(const Tree::Query& q)
{
    QStringList names;
    if (q.kind != Tree::Query::Kind::Select)
        return q.left ? ItemNames(*q.left) : names;
    for (const auto& it : q.items) {
        if (it.star)
            return {}; // the sub-query's width is the binder's to tell
        names << (!it.alias.isEmpty() ? it.alias
                  : it.expr->kind == Expr::Kind::Name ? it.expr->parts.constLast()
                                                      : QString());
    }
    return names;
}
} // namespace

bool EmbeddedUpdatableView::Repeated(int table) const
{
    const Table& t = tables[table];
    for (int i = 0; i < tables.size(); ++i)
        if (i != table && tables[i].base && Same(tables[i].name, t.name)
            && (tables[i].owner.isEmpty() || t.owner.isEmpty() || Same(tables[i].owner, t.owner)))
            return true;
    return false;
}

bool EmbeddedUpdatableView::JoinColumn(int table, const QString& column) const
{
    return std::any_of(m_equal.begin(), m_equal.end(), [&](const Equal& e) {
        return (e.left == table && Same(e.leftColumn, column)) || (e.right == table && Same(e.rightColumn, column));
    });
}

int EmbeddedUpdatableView::DeleteTable() const
{
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].keyPreserved)
            return i;
    return -1;
}

int EmbeddedUpdatableView::TableOf(const QStringList& parts) const
{
    const int n = parts.size();
    if (n == 0)
        return -1;
    const QString& column = parts.back();
    if (n >= 2) {
        for (int i = 0; i < tables.size(); ++i) {
            const Table& t = tables[i];
            if (!Same(t.qualifier, parts[n - 2]) || (n == 3 && !t.owner.isEmpty() && !Same(t.owner, parts[0])))
                continue;
            return t.columns.isEmpty() || Holds(t.columns, column) ? i : -1;
        }
        return -1;
    }
    int found = -1;
    for (int i = 0; i < tables.size(); ++i) {
        if (!Holds(tables[i].columns, column))
            continue;
        if (found >= 0)
            return -1; // ambiguous: the binder says so
        found = i;
    }
    return found;
}

const EmbeddedUpdatableView::Column* EmbeddedUpdatableView::Find(const QString& name) const
{
    for (const Column& c : columns)
        if (Same(c.name, name))
            return &c;
    return nullptr;
}

EmbeddedUpdatableView EmbeddedUpdatableView::Of(const EmbeddedSqlTree::Query& q, const Columns& catalog, const Keys& keys)
{
    EmbeddedUpdatableView v;
    v.refused = q.kind != Tree::Query::Kind::Select || q.distinct || !q.groupBy.isEmpty() || q.having || !q.groupingSets.isEmpty()
                || q.connectBy || q.startWith || q.fetch || q.offset || !q.with.isEmpty() || (q.where && Rownum(*q.where));
    if (q.kind != Tree::Query::Kind::Select)
        return v;
    for (const auto& it : q.items)
        v.refused = v.refused || (!it.star && (Aggregated(*it.expr) || Rownum(*it.expr)));

    QVector<QVector<QStringList>> tableKeys;
    // A column compared with one of another table by "=": a join on it.
    const auto equal = [&](const Expr& c) {
        if (c.kind != Expr::Kind::Compare || c.text != QLatin1String("=") || !c.quantifier.isEmpty() || c.args.size() != 2)
            return;
        const Expr& a = *c.args[0];
        const Expr& b = *c.args[1];
        if (a.kind != Expr::Kind::Name || b.kind != Expr::Kind::Name)
            return;
        const int l = v.TableOf(a.parts), r = v.TableOf(b.parts);
        if (l >= 0 && r >= 0 && l != r)
            v.m_equal.push_back({l, r, a.parts.constLast(), b.parts.constLast()});
    };
    std::function<void(const Tree::From&, bool)> add = [&](const Tree::From& f, bool outer) {
        if (f.kind == Tree::From::Kind::Join) {
            const QString& j = f.join;
            const bool full = j == QLatin1String("FULL");
            const int first = v.tables.size();
            add(*f.left, outer || full || j == QLatin1String("RIGHT"));
            const int right = v.tables.size();
            add(*f.right, outer || full || j == QLatin1String("LEFT"));
            QVector<const Expr*> on;
            Conjuncts(f.on, on);
            for (const Expr* c : on)
                equal(*c);
            // USING and NATURAL compare the columns of one name on the two sides.
            QStringList shared = f.usingCols;
            if (f.natural)
                for (int r = right; r < v.tables.size(); ++r)
                    for (const QString& c : v.tables[r].columns)
                        for (int l = first; l < right; ++l)
                            if (Holds(v.tables[l].columns, c) && !Holds(shared, c))
                                shared << c;
            for (const QString& c : shared) {
                int l = first, r = right;
                while (l < right && !Holds(v.tables[l].columns, c))
                    ++l;
                while (r < v.tables.size() && !Holds(v.tables[r].columns, c))
                    ++r;
                if (l < right && r < v.tables.size())
                    v.m_equal.push_back({l, r, c, c});
            }
            return;
        }
        Table t;
        t.from = &f;
        t.outer = outer;
        if (f.kind == Tree::From::Kind::Table) {
            t.name = f.name.constLast();
            t.owner = f.name.size() > 1 ? f.name.constFirst() : QString();
            t.qualifier = f.alias.isEmpty() ? t.name : f.alias;
            if (const auto c = catalog(t.owner, t.name))
                t.columns = *c;
            const auto k = keys(t.owner, t.name);
            t.base = k.has_value();
            tableKeys << k.value_or(QVector<QStringList>());
        } else {
            t.qualifier = f.alias;
            t.columns = ItemNames(*f.query);
            tableKeys << QVector<QStringList>();
        }
        v.tables << t;
    };
    for (const auto& f : q.from)
        add(*f, false);
    QVector<const Expr*> where;
    Conjuncts(q.where, where);
    for (const Expr* c : where) {
        equal(*c);
        // A column marked (+) is of a table joined outer.
        std::function<void(const Expr&)> marked = [&](const Expr& e) {
            if (e.kind == Expr::Kind::Name && e.outerJoin) {
                const int t = v.TableOf(e.parts);
                if (t >= 0)
                    v.tables[t].outer = true;
            }
            for (const auto& a : e.args)
                marked(*a);
        };
        marked(*c);
    }

    // A table keeps its keys when, from its rows, every other table is reached through a
    // unique key whose columns all equal columns of tables reached before: each row then
    // meets at most one row of each.
    for (int t = 0; t < v.tables.size(); ++t) {
        if (!v.tables[t].base || v.tables[t].outer)
            continue;
        QVector<bool> reached(v.tables.size(), false);
        reached[t] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (int u = 0; u < v.tables.size(); ++u) {
                if (reached[u])
                    continue;
                const bool unique = std::any_of(tableKeys[u].begin(), tableKeys[u].end(), [&](const QStringList& key) {
                    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [&](const QString& k) {
                        return std::any_of(v.m_equal.begin(), v.m_equal.end(), [&](const Equal& e) {
                            return (e.left == u && Same(e.leftColumn, k) && reached[e.right])
                                   || (e.right == u && Same(e.rightColumn, k) && reached[e.left]);
                        });
                    });
                });
                if (unique)
                    reached[u] = grew = true;
            }
        }
        v.tables[t].keyPreserved = std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
    }

    for (const auto& it : q.items) {
        if (it.star) {
            for (int t = 0; t < v.tables.size(); ++t) {
                if (!it.starOf.isEmpty() && !Same(v.tables[t].qualifier, it.starOf.constLast()))
                    continue;
                v.complete = v.complete && !v.tables[t].columns.isEmpty();
                for (const QString& c : v.tables[t].columns)
                    v.columns.push_back({c, t, c, nullptr});
            }
            continue;
        }
        const Expr& e = *it.expr;
        Column c;
        c.expr = it.expr;
        c.name = !it.alias.isEmpty() ? it.alias : e.kind == Expr::Kind::Name ? e.parts.constLast() : QString();
        if (e.kind == Expr::Kind::Name && !e.outerJoin) {
            c.table = v.TableOf(e.parts);
            if (c.table >= 0) {
                // The column as the catalogue spells it.
                c.column = e.parts.constLast();
                for (const QString& known : v.tables[c.table].columns)
                    if (Same(known, c.column))
                        c.column = known;
            }
        }
        v.columns << c;
    }
    return v;
}
