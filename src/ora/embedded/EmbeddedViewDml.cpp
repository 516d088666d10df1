#include "ora/embedded/EmbeddedViewDml.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedSqlParser.h"

#include <algorithm>

namespace {
using Tree = EmbeddedSqlTree;
using Expr = Tree::Expr;
using SK = Tree::Statement::Kind;
using FK = Tree::From::Kind;

// Names the engine gives what it adds; no statement of a user names them.
const QString kTarget = QStringLiteral("TVK$T");
const QString kRowId = QStringLiteral("TVK$RID");

[[noreturn]] void Fail(int code, const QString& message, int pos)
{
    throw OraError::Server(code, message, pos);
}

[[noreturn]] void Unsupported(const QString& what, int pos)
{
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what), pos);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Deep copies: a view's query stands in a statement more than once, and each stand is bound
// on its own. pos >= 0 places every node there (a stored view's text is not the statement's).
Tree::ExprPtr Copy(const Tree::ExprPtr& e, int pos = -1);
Tree::QueryPtr Copy(const Tree::QueryPtr& q, int pos = -1);

Tree::FromPtr Copy(const Tree::FromPtr& f, int pos)
{
    if (!f)
        return f;
    auto c = std::make_shared<Tree::From>(*f);
    c->query = Copy(f->query, pos);
    c->left = Copy(f->left, pos);
    c->right = Copy(f->right, pos);
    c->on = Copy(f->on, pos);
    if (pos >= 0)
        c->pos = c->end = pos;
    return c;
}

Tree::ExprPtr Copy(const Tree::ExprPtr& e, int pos)
{
    if (!e)
        return e;
    auto c = std::make_shared<Expr>(*e);
    for (auto& a : c->args)
        a = Copy(a, pos);
    for (auto& a : c->partition)
        a = Copy(a, pos);
    for (auto& o : c->overOrder)
        o.expr = Copy(o.expr, pos);
    for (auto& o : c->withinOrder)
        o.expr = Copy(o.expr, pos);
    c->query = Copy(e->query, pos);
    c->scope = nullptr;
    c->source = -1;
    if (pos >= 0)
        c->pos = c->end = pos;
    return c;
}

Tree::QueryPtr Copy(const Tree::QueryPtr& q, int pos)
{
    if (!q)
        return q;
    auto c = std::make_shared<Tree::Query>(*q);
    for (auto& it : c->items) {
        it.expr = Copy(it.expr, pos);
        if (pos >= 0)
            it.pos = it.end = pos;
    }
    for (auto& f : c->from)
        f = Copy(f, pos);
    c->where = Copy(q->where, pos);
    for (auto& g : c->groupBy)
        g = Copy(g, pos);
    c->having = Copy(q->having, pos);
    for (auto& o : c->orderBy)
        o.expr = Copy(o.expr, pos);
    for (auto& w : c->with)
        w.query = Copy(w.query, pos);
    c->left = Copy(q->left, pos);
    c->right = Copy(q->right, pos);
    c->offset = Copy(q->offset, pos);
    c->fetch = Copy(q->fetch, pos);
    c->startWith = Copy(q->startWith, pos);
    c->connectBy = Copy(q->connectBy, pos);
    c->outerOn.clear();
    c->joinOrder.clear();
    if (pos >= 0) {
        c->pos = c->end = pos;
        if (c->fromPos >= 0)
            c->fromPos = pos;
    }
    return c;
}

Tree::ExprPtr Name(const QStringList& parts, int pos)
{
    auto e = std::make_shared<Expr>();
    e->kind = Expr::Kind::Name;
    e->parts = parts;
    for (const QString& p : parts)
        e->quoted << (p != p.toUpper());
    e->pos = e->end = pos;
    return e;
}

Tree::ExprPtr Literal(const QString& text, int pos)
{
    auto e = std::make_shared<Expr>();
    e->kind = Expr::Kind::Literal;
    e->text = text;
    e->pos = e->end = pos;
    return e;
}

Tree::ExprPtr Both(const Tree::ExprPtr& a, const Tree::ExprPtr& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    auto e = std::make_shared<Expr>();
    e->kind = Expr::Kind::And;
    e->pos = a->pos;
    e->end = b->end;
    e->args = {a, b};
    return e;
}

// CASE WHEN condition THEN value ELSE ORA-01402 END.
Tree::ExprPtr Checked(const Tree::ExprPtr& condition, const Tree::ExprPtr& value)
{
    auto checked = std::make_shared<Expr>();
    checked->kind = Expr::Kind::Case;
    checked->pos = value->pos;
    checked->end = value->end;
    checked->hasElse = true;
    checked->args = {condition, value, Literal(QStringLiteral("tvk_raise(1402, 'view WITH CHECK OPTION where-clause violation')"), value->pos)};
    return checked;
}

// What an INSERT that names no value for the column writes: its default, else NULL.
Tree::ExprPtr DefaultOf(const EmbeddedSqlBinder::Column& c, int pos)
{
    if (!c.defaultValue.isEmpty())
        return Literal(QLatin1Char('(') + c.defaultValue + QLatin1Char(')'), pos);
    auto e = std::make_shared<Expr>();
    e->kind = Expr::Kind::Null;
    e->pos = e->end = pos;
    return e;
}

// A view's condition over the row written: each column of its table as written gives it (null:
// as the row holds it), or, for an INSERT (defaults given), as its default fills it.
Tree::ExprPtr OverRow(const Tree::ExprPtr& where, const QString& qualifier, const QVector<EmbeddedSqlBinder::Column>& defaults,
                      const std::function<Tree::ExprPtr(const QString&, int)>& written)
{
    std::function<void(Tree::ExprPtr&)> put = [&](Tree::ExprPtr& e) {
        if (e->kind == Expr::Kind::Name && (e->parts.size() == 1 || (e->parts.size() == 2 && SameName(e->parts[0], qualifier)))) {
            if (Tree::ExprPtr value = written(e->parts.back(), e->pos)) {
                e = value;
                return;
            }
            for (const auto& c : defaults)
                if (SameName(c.name, e->parts.back())) {
                    e = DefaultOf(c, e->pos);
                    return;
                }
            return;
        }
        for (auto& a : e->args)
            put(a);
    };
    Tree::ExprPtr condition = Copy(where);
    put(condition);
    return condition;
}

bool IsDefault(const Expr& v)
{
    return v.kind == Expr::Kind::Literal && v.text == QLatin1String("DEFAULT");
}

// The select list's width where the tree tells it (no star); -1 otherwise.
int Width(const Tree::Query& q)
{
    if (q.kind != Tree::Query::Kind::Select)
        return q.left ? Width(*q.left) : -1;
    for (const auto& it : q.items)
        if (it.star)
            return -1;
    return q.items.size();
}

// The names of the CTEs of a query and all it holds.
void CteNames(const Tree::Query& q, QStringList& out);
void CteNames(const Expr& e, QStringList& out)
{
    if (e.query)
        CteNames(*e.query, out);
    for (const auto& a : e.args)
        CteNames(*a, out);
}
void CteNames(const Tree::From& f, QStringList& out)
{
    if (f.query)
        CteNames(*f.query, out);
    if (f.left)
        CteNames(*f.left, out);
    if (f.right)
        CteNames(*f.right, out);
}
void CteNames(const Tree::Query& q, QStringList& out)
{
    for (const auto& c : q.with) {
        out << c.name;
        CteNames(*c.query, out);
    }
    if (q.left)
        CteNames(*q.left, out);
    if (q.right)
        CteNames(*q.right, out);
    for (const auto& f : q.from)
        CteNames(*f, out);
    for (const auto& it : q.items)
        if (it.expr)
            CteNames(*it.expr, out);
    if (q.where)
        CteNames(*q.where, out);
}

// Every table a query reads by a name without owner, wherever it stands.
void Tables(Tree::Query& q, const std::function<void(Tree::From&)>& each);
void Tables(Expr& e, const std::function<void(Tree::From&)>& each)
{
    if (e.query)
        Tables(*e.query, each);
    for (const auto& a : e.args)
        Tables(*a, each);
}
void Tables(Tree::From& f, const std::function<void(Tree::From&)>& each)
{
    if (f.kind == FK::Table && f.name.size() == 1)
        each(f);
    if (f.query)
        Tables(*f.query, each);
    if (f.left)
        Tables(*f.left, each);
    if (f.right)
        Tables(*f.right, each);
    if (f.on)
        Tables(*f.on, each);
}
void Tables(Tree::Query& q, const std::function<void(Tree::From&)>& each)
{
    for (auto& c : q.with)
        Tables(*c.query, each);
    if (q.left)
        Tables(*q.left, each);
    if (q.right)
        Tables(*q.right, each);
    for (const auto& f : q.from)
        Tables(*f, each);
    for (auto& it : q.items)
        if (it.expr)
            Tables(*it.expr, each);
    for (Tree::ExprPtr* e : {&q.where, &q.having, &q.startWith, &q.connectBy})
        if (*e)
            Tables(**e, each);
}

// UPDATE's SET (a, b) = (SELECT x, y ...) as SET a = (SELECT x ...), b = (SELECT y ...), each
// column read from the one sub-query.
void SplitRows(Tree::Statement& s)
{
    QVector<QPair<QStringList, Tree::ExprPtr>> sets;
    for (const auto& set : std::as_const(s.sets)) {
        if (set.first.size() < 2 || set.second->kind != Expr::Kind::Subquery) {
            sets << set;
            continue;
        }
        const int n = set.first.size();
        for (int i = 0; i < n; ++i) {
            auto rows = std::make_shared<Tree::Cte>();
            auto one = std::make_shared<Tree::Query>();
            one->pos = set.second->pos;
            // The sub-query's columns under names of the instance's own.
            Tree::Cte cte;
            cte.name = QStringLiteral("TVK$ROW");
            for (int k = 0; k < n; ++k)
                cte.columns << QStringLiteral("TVK$%1").arg(k + 1);
            cte.query = Copy(set.second->query);
            one->with = {cte};
            Tree::Item it;
            it.expr = Name({QStringLiteral("TVK$%1").arg(i + 1)}, set.second->pos);
            it.pos = set.second->pos;
            one->items = {it};
            auto from = std::make_shared<Tree::From>();
            from->name = {cte.name};
            from->quoted = {false};
            from->pos = set.second->pos;
            one->from = {from};
            auto value = std::make_shared<Expr>();
            value->kind = Expr::Kind::Subquery;
            value->pos = set.second->pos;
            value->end = set.second->end;
            value->query = one;
            sets.push_back({{set.first[i]}, value});
        }
    }
    s.sets = sets;
}
} // namespace

EmbeddedViewDml::EmbeddedViewDml(const EmbeddedSqlBinder::Catalog& catalog, const EmbeddedSqlBinder::Keys& keys,
                                 const EmbeddedSqlBinder::Views& views)
    : m_catalog(catalog)
    , m_keys(keys)
    , m_views(views)
{
}

QVector<EmbeddedSqlBinder::Column> EmbeddedViewDml::TableColumns(const EmbeddedSqlTree::From& table) const
{
    if (table.kind != FK::Table)
        return {};
    return m_catalog(table.name.size() > 1 ? table.name.front() : QString(), table.name.back()).value_or(QVector<EmbeddedSqlBinder::Column>());
}

EmbeddedUpdatableView EmbeddedViewDml::Analyze(const EmbeddedSqlTree::Query& q) const
{
    return EmbeddedUpdatableView::Of(
        q,
        [this](const QString& owner, const QString& table) -> std::optional<QStringList> {
            const auto cols = m_catalog(owner, table);
            if (!cols)
                return std::nullopt;
            QStringList names;
            for (const auto& c : *cols)
                names << c.name;
            return names;
        },
        [this](const QString& owner, const QString& table) -> std::optional<QVector<QStringList>> {
            return m_keys ? m_keys(owner, table) : std::nullopt;
        });
}

EmbeddedSqlTree::QueryPtr EmbeddedViewDml::ViewQuery(const QString& owner, const QString& name, bool* readOnly, bool* checkOption) const
{
    *readOnly = *checkOption = false;
    const auto view = m_views ? m_views(owner, name) : std::nullopt;
    if (!view)
        return nullptr;
    Tree::From target;
    target.name = owner.isEmpty() ? QStringList{name} : QStringList{owner, name};
    try {
        const Tree::FromPtr f = Expand(target, *view);
        *checkOption = f->checkOption;
        return f->query;
    } catch (const OraError& e) {
        if (e.ServerCode() != 42399)
            throw;
        *readOnly = true; // nothing of it is written
        return nullptr;
    }
}

EmbeddedSqlTree::FromPtr EmbeddedViewDml::Expand(const EmbeddedSqlTree::From& target, const EmbeddedSqlBinder::StoredView& view) const
{
    // Read as the sub-query of a DML statement, which takes WITH READ ONLY and WITH CHECK OPTION.
    Tree::Statement parsed;
    try {
        parsed = EmbeddedSqlParser::Parse(QStringLiteral("DELETE FROM (") + view.text + QStringLiteral("\n)"));
    } catch (const OraError& e) {
        throw OraError::Server(e.ServerCode(), e.Description().section(QStringLiteral(": "), 1), target.pos);
    }
    // Its nodes live in the parse's own block: the copy, placed at the target, is the statement's.
    Tree::FromPtr f = Copy(parsed.table, target.pos);
    f->alias = target.alias.isEmpty() ? target.name.back() : target.alias;
    // The view's columns go by the names it was made with, a column list's too.
    Tree::Query& q = *f->query;
    if (q.kind == Tree::Query::Kind::Select && std::none_of(q.items.begin(), q.items.end(), [](const Tree::Item& it) { return it.star; }))
        if (const auto columns = m_catalog(target.name.size() > 1 ? target.name.front() : QString(), target.name.back());
            columns && columns->size() == q.items.size())
            for (int i = 0; i < q.items.size(); ++i)
                q.items[i].alias = (*columns)[i].name;
    // The view's names are its owner's, whoever writes through it.
    if (!view.owner.isEmpty()) {
        QStringList ctes;
        CteNames(*f->query, ctes);
        Tables(*f->query, [&](Tree::From& t) {
            if (std::any_of(ctes.begin(), ctes.end(), [&](const QString& c) { return SameName(c, t.name[0]); }))
                return;
            if (!m_catalog(view.owner, t.name[0]))
                return;
            t.name.prepend(view.owner);
            t.quoted.prepend(view.owner != view.owner.toUpper());
        });
    }
    return f;
}

void EmbeddedViewDml::Rewrite(EmbeddedSqlTree::Statement& s) const
{
    for (;;) {
        if (s.table->kind == FK::Table) {
            const auto view = m_views ? m_views(s.table->name.size() > 1 ? s.table->name.front() : QString(), s.table->name.back())
                                      : std::nullopt;
            if (!view)
                return;
            const QString event = s.kind == SK::Insert ? QStringLiteral("INSERT") : s.kind == SK::Update ? QStringLiteral("UPDATE")
                                                                                                          : QStringLiteral("DELETE");
            if (view->insteadOf.contains(event))
                return; // the view's own trigger writes the rows
            s.table = Expand(*s.table, *view);
            continue;
        }
        if (s.table->kind != FK::Derived)
            return;
        const Tree::FromPtr view = s.table;
        const EmbeddedUpdatableView a = Analyze(*view->query);
        if (a.refused)
            Fail(1732, QStringLiteral("data manipulation operation not legal on this view"), view->pos);
        if (!a.Join()) {
            OneTable(s, view, a);
            continue;
        }
        Joined(s, view, a);
        return;
    }
}

// DML on a sub-query over one table writes that table: the statement becomes one on the
// table, its names mapped to the table's columns and the sub-query's WHERE joined to its own.
void EmbeddedViewDml::OneTable(EmbeddedSqlTree::Statement& s, const EmbeddedSqlTree::FromPtr& view, const EmbeddedUpdatableView&) const
{
    const Tree::Query& q = *view->query;
    const Tree::FromPtr table = q.from[0];
    const QString qualifier = table->alias.isEmpty() ? table->name.value(table->name.size() - 1) : table->alias;
    // Each of the sub-query's columns: the table's column it shows, or the expression.
    struct ViewColumn {
        QString name, column;
        Tree::ExprPtr expr;
    };
    QVector<ViewColumn> columns;
    bool star = false;
    for (const auto& it : q.items) {
        if (it.star) {
            star = true;
            continue;
        }
        const Expr& e = *it.expr;
        const bool plain = e.kind == Expr::Kind::Name && !e.outerJoin && !e.parts.isEmpty() && e.parts.back() != QLatin1String("ROWNUM")
                           && e.parts.back() != QLatin1String("LEVEL");
        const QString column = plain ? e.parts.back() : QString();
        columns.push_back({it.alias.isEmpty() ? column : it.alias, column, plain ? nullptr : it.expr});
    }
    const QString viewAlias = view->alias;
    const QVector<EmbeddedSqlBinder::Column> hidden = star || table->kind != FK::Table ? QVector<EmbeddedSqlBinder::Column>() : TableColumns(*table);
    const auto find = [&](const QString& name, int pos) -> const ViewColumn* {
        for (const ViewColumn& c : columns)
            if (SameName(c.name, name))
                return &c;
        // A column of the table the sub-query does not show is unknown here.
        for (const auto& c : hidden)
            if (SameName(c.name, name))
                Fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name), pos);
        return nullptr; // the table's own column through the star, or SYSDATE and the like
    };
    const auto written = [&](const QString& name, int pos) {
        const ViewColumn* c = find(name, pos);
        if (c && c->expr)
            Fail(1733, QStringLiteral("virtual column not allowed here"), pos);
        return c ? c->column : name;
    };
    // The statement's names of the view's columns become the table's.
    std::function<void(Expr&)> rename = [&](Expr& e) {
        if (e.kind == Expr::Kind::Name && !e.parts.isEmpty()
            && (e.parts.size() == 1 || (e.parts.size() == 2 && !viewAlias.isEmpty() && SameName(e.parts[0], viewAlias)))) {
            const ViewColumn* c = find(e.parts.back(), e.pos);
            if (c && c->expr) {
                const int pos = e.pos, end = e.end;
                e = *Copy(c->expr);
                e.pos = pos;
                e.end = end;
                return;
            }
            const QString column = c ? c->column : e.parts.back();
            const bool quoted = c ? column != column.toUpper() : e.quoted.value(e.quoted.size() - 1);
            e.parts = e.parts.size() == 1 ? QStringList{column} : QStringList{qualifier, column};
            e.quoted = e.parts.size() == 1 ? QVector<bool>{quoted} : QVector<bool>{qualifier != qualifier.toUpper(), quoted};
            return;
        }
        for (const auto& a : std::as_const(e.args))
            rename(*a);
        for (const auto& a : std::as_const(e.partition))
            rename(*a);
        for (const auto& o : std::as_const(e.overOrder))
            rename(*o.expr);
        for (const auto& o : std::as_const(e.withinOrder))
            rename(*o.expr);
    };
    if (s.kind == SK::Insert) {
        if (s.columns.isEmpty() && !(star && q.items.size() == 1)) {
            // The values fill the sub-query's columns in their order.
            int next = 0;
            for (const auto& it : q.items) {
                if (!it.star) {
                    s.columns << columns[next++].name;
                } else if (table->kind == FK::Table) {
                    for (const auto& c : TableColumns(*table))
                        s.columns << c.name;
                }
            }
        }
        for (int i = 0; i < s.columns.size(); ++i)
            s.columns[i] = written(s.columns[i], s.columnPos.value(i, view->pos));
    }
    for (auto& set : s.sets) {
        for (QString& c : set.first)
            c = written(c.section(u'.', -1), view->pos);
        rename(*set.second);
    }
    for (auto& v : s.values)
        rename(*v);
    for (auto& r : s.returning)
        rename(*r);
    if (s.where)
        rename(*s.where);
    if (view->checkOption && q.where)
        CheckOption(s, q, *table);
    if (s.kind != SK::Insert && q.where)
        s.where = s.where ? Both(q.where, s.where) : q.where;
    s.table = table;
}

// WITH CHECK OPTION: a row written must be one the sub-query shows. The first value written
// becomes CASE WHEN <its WHERE over the row written> THEN value ELSE ORA-01402 END.
void EmbeddedViewDml::CheckOption(EmbeddedSqlTree::Statement& s, const EmbeddedSqlTree::Query& q, const EmbeddedSqlTree::From& table) const
{
    if (s.kind == SK::Delete)
        return;
    if (s.kind == SK::Insert && s.query) {
        CheckRows(s, q, table);
        return;
    }
    if (s.kind == SK::Update)
        SplitRows(s);
    // The values the statement writes, by column.
    QStringList columns;
    QVector<Tree::ExprPtr> values;
    if (s.kind == SK::Insert) {
        columns = s.columns;
        if (columns.isEmpty())
            for (const auto& c : TableColumns(table))
                columns << c.name;
        values = s.values;
    } else {
        for (const auto& set : s.sets) {
            columns << set.first[0];
            values << set.second;
        }
    }
    const QString qualifier = table.alias.isEmpty() ? table.name.value(table.name.size() - 1) : table.alias;
    // An UPDATE keeps the columns it does not set; an INSERT gives them their defaults.
    const QVector<EmbeddedSqlBinder::Column> all = TableColumns(table);
    const auto place = [](const QStringList& names, const QString& name) {
        for (int i = 0; i < names.size(); ++i)
            if (SameName(names[i], name))
                return i;
        return -1;
    };
    const auto written = [&](const QString& name, int) -> Tree::ExprPtr {
        const int i = place(columns, name);
        return i >= 0 && i < values.size() && !IsDefault(*values[i]) ? Copy(values[i]) : nullptr;
    };
    int first = 0;
    while (first < values.size() && IsDefault(*values[first]))
        ++first;
    if (first == values.size())
        Unsupported(QStringLiteral("WITH CHECK OPTION with only DEFAULT values"), q.pos);
    const Tree::ExprPtr condition = OverRow(q.where, qualifier, s.kind == SK::Insert ? all : QVector<EmbeddedSqlBinder::Column>(), written);
    if (s.kind == SK::Insert)
        s.values[first] = Checked(condition, values[first]);
    else
        s.sets[first].second = Checked(condition, values[first]);
}

// INSERT ... SELECT WITH CHECK OPTION: the query's rows pass through a check of their own.
// WITH "TVK$ROWS" (TVK$1, ...) AS (<query>) SELECT CASE WHEN <WHERE over them> THEN TVK$1
// ELSE ORA-01402 END, TVK$2, ... FROM "TVK$ROWS".
void EmbeddedViewDml::CheckRows(EmbeddedSqlTree::Statement& s, const EmbeddedSqlTree::Query& q, const EmbeddedSqlTree::From& table) const
{
    QStringList columns = s.columns;
    const QVector<EmbeddedSqlBinder::Column> all = TableColumns(table);
    if (columns.isEmpty())
        for (const auto& c : all)
            columns << c.name;
    const int n = columns.size();
    const int pos = s.query->pos;
    // Too few or too many values are refused as they would be without the check.
    const int width = Width(*s.query);
    if (width >= 0 && width < n)
        Fail(947, QStringLiteral("not enough values"), pos);
    if (width > n)
        Fail(913, QStringLiteral("too many values"), pos);
    const QString qualifier = table.alias.isEmpty() ? table.name.value(table.name.size() - 1) : table.alias;
    Tree::Cte rows;
    rows.name = QStringLiteral("TVK$ROWS");
    for (int i = 0; i < n; ++i)
        rows.columns << QStringLiteral("TVK$%1").arg(i + 1);
    rows.query = s.query;
    const Tree::ExprPtr condition = OverRow(q.where, qualifier, all, [&](const QString& name, int pos) -> Tree::ExprPtr {
        for (int i = 0; i < n; ++i)
            if (SameName(columns[i], name))
                return Name({rows.columns[i]}, pos);
        return nullptr;
    });
    auto checked = std::make_shared<Tree::Query>();
    checked->pos = pos;
    checked->with = {rows};
    for (int i = 0; i < n; ++i) {
        Tree::Item it;
        it.pos = pos;
        it.expr = Name({rows.columns[i]}, pos);
        if (i == 0)
            it.expr = Checked(condition, it.expr);
        checked->items << it;
    }
    auto from = std::make_shared<Tree::From>();
    from->name = {rows.name};
    from->quoted = {false};
    from->pos = pos;
    checked->from = {from};
    s.query = checked;
}

// DML on a join writes its key-preserved table: the rows are those of the view that the
// statement's WHERE keeps, found by their ROWID, and a value that reads the view's columns
// is read from the view's row of the row written.
void EmbeddedViewDml::Joined(EmbeddedSqlTree::Statement& s, const EmbeddedSqlTree::FromPtr& view, const EmbeddedUpdatableView& a) const
{
    const Tree::Query& q = *view->query;
    const int at = view->pos;
    for (const auto& t : a.tables)
        if (!t.base)
            Unsupported(QStringLiteral("DML through a join of views or sub-queries"), at);
    // The view's columns the statement writes, and the table they are of.
    QVector<const EmbeddedUpdatableView::Column*> targets;
    const auto column = [&](const QString& written, int pos) {
        const QString name = written.section(u'.', -1);
        const EmbeddedUpdatableView::Column* c = a.Find(name);
        if (!c)
            Fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name), pos);
        if (c->table < 0)
            Fail(1733, QStringLiteral("virtual column not allowed here"), pos);
        // Under the check option a join column, or a column of a table the join names twice, is not written.
        if (view->checkOption && s.kind == SK::Update && (a.JoinColumn(c->table, c->column) || a.Repeated(c->table)))
            Fail(1733, QStringLiteral("virtual column not allowed here"), pos);
        targets << c;
    };
    int target = -1;
    if (s.kind == SK::Delete) {
        target = a.DeleteTable();
        if (target < 0 || (view->checkOption && a.Repeated(target)))
            Fail(1752, QStringLiteral("cannot delete from view without exactly one key-preserved table"), at);
    } else {
        if (s.kind == SK::Insert) {
            if (view->checkOption)
                Fail(1733, QStringLiteral("virtual column not allowed here"), at);
            if (s.columns.isEmpty())
                for (const auto& c : a.columns)
                    s.columns << c.name;
            for (int i = 0; i < s.columns.size(); ++i)
                column(s.columns[i], s.columnPos.value(i, at));
        } else {
            for (const auto& set : std::as_const(s.sets))
                for (const QString& c : set.first)
                    column(c, set.second->pos);
        }
        for (const auto* c : std::as_const(targets)) {
            if (target >= 0 && c->table != target)
                Fail(1776, QStringLiteral("cannot modify more than one base table through a join view"), at);
            target = c->table;
        }
        if (target >= 0 && !a.tables[target].keyPreserved)
            Fail(1779, QStringLiteral("cannot modify a column which maps to a non key-preserved table"), at);
    }
    const EmbeddedUpdatableView::Table& kept = a.tables[std::max(target, 0)];
    auto table = std::make_shared<Tree::From>();
    table->name = kept.from->name;
    table->quoted = kept.from->quoted;
    table->pos = at;
    // RETURNING reads the row written, which holds the target's columns alone.
    const QString viewAlias = view->alias;
    std::function<void(Expr&)> returned = [&](Expr& e) {
        if (e.kind == Expr::Kind::Name && (e.parts.size() == 1 || (e.parts.size() == 2 && SameName(e.parts[0], viewAlias)))) {
            const EmbeddedUpdatableView::Column* c = a.Find(e.parts.back());
            if (!c)
                return;
            if (c->table != target)
                Unsupported(QStringLiteral("RETURNING of a join view's column of another table"), e.pos);
            e.parts = {c->column};
            e.quoted = {c->column != c->column.toUpper()};
            return;
        }
        for (const auto& x : std::as_const(e.args))
            returned(*x);
    };
    for (auto& r : s.returning)
        returned(*r);
    if (s.kind == SK::Insert) {
        for (int i = 0; i < s.columns.size(); ++i)
            s.columns[i] = targets[i]->column;
        s.table = table;
        return;
    }
    table->alias = kTarget;
    // The view's rows, each with the ROWID of the target's row, and what else a check reads.
    const auto rows = [&](const QVector<Tree::Item>& extra) {
        Tree::QueryPtr r = Copy(view->query);
        Tree::Item rid;
        rid.expr = Name({kept.qualifier, QStringLiteral("ROWID")}, at);
        rid.alias = kRowId;
        rid.pos = at;
        r->items << rid << extra;
        auto f = std::make_shared<Tree::From>();
        f->kind = FK::Derived;
        f->query = r;
        f->alias = viewAlias;
        f->pos = at;
        return f;
    };
    Tree::ExprPtr sameRow;
    if (s.kind == SK::Update) {
        if (view->checkOption)
            SplitRows(s);
        for (auto& set : s.sets)
            for (QString& c : set.first)
                c = a.Find(c.section(u'.', -1))->column;
        // WITH CHECK OPTION: the join's conditions hold for the row as written, its other
        // tables' columns read from the view's row.
        QVector<Tree::Item> extra;
        Tree::ExprPtr condition;
        if (view->checkOption) {
            condition = Copy(q.where);
            std::function<void(const Tree::From&)> inner = [&](const Tree::From& f) {
                if (f.kind != FK::Join)
                    return;
                inner(*f.left);
                inner(*f.right);
                if (f.on && (f.join.isEmpty() || f.join == QLatin1String("INNER")))
                    condition = Both(condition, Copy(f.on));
            };
            for (const auto& f : q.from)
                inner(*f);
            std::function<void(Tree::ExprPtr&)> put = [&](Tree::ExprPtr& e) {
                if (e->kind == Expr::Kind::Name && !e->outerJoin) {
                    const int t = a.TableOf(e->parts);
                    if (t < 0)
                        return;
                    if (t == target)
                        for (const auto& set : std::as_const(s.sets))
                            if (SameName(set.first[0], e->parts.back()) && !IsDefault(*set.second)) {
                                e = Copy(set.second);
                                return;
                            }
                    Tree::Item it;
                    it.expr = Copy(e);
                    it.alias = QStringLiteral("TVK$C%1").arg(extra.size() + 1);
                    it.pos = at;
                    extra << it;
                    e = Name({it.alias}, e->pos);
                    return;
                }
                for (auto& x : e->args)
                    put(x);
            };
            if (condition) {
                put(condition);
                auto set = std::find_if(s.sets.begin(), s.sets.end(), [](const auto& x) { return !IsDefault(*x.second); });
                if (set == s.sets.end())
                    Unsupported(QStringLiteral("WITH CHECK OPTION with only DEFAULT values"), at);
                set->second = Checked(condition, set->second);
            }
        }
        // The values read the view's row of the row written, FROM which the engine works them
        // all out before it changes a row: the statement sees the rows as they were.
        const QString alias = viewAlias.isEmpty() ? QStringLiteral("TVK$V") : viewAlias;
        s.from = rows(extra);
        s.from->alias = alias;
        const QString written = alias != alias.toUpper() || alias.contains(u'#') ? SqlQuote::Name(alias) : alias;
        sameRow = std::make_shared<Expr>();
        sameRow->kind = Expr::Kind::Compare;
        sameRow->text = QStringLiteral("=");
        sameRow->pos = sameRow->end = at;
        sameRow->args = {Literal(written + QStringLiteral(".\"") + kRowId + u'"', at), Literal(kTarget + QStringLiteral(".rowid"), at)};
    }
    // The rows to change: those of the view the statement's WHERE keeps.
    auto in = std::make_shared<Expr>();
    in->kind = Expr::Kind::In;
    in->pos = s.where ? s.where->pos : at;
    in->end = s.where ? s.where->end : at;
    in->args = {Literal(kTarget + QStringLiteral(".rowid"), in->pos)};
    auto chosen = std::make_shared<Tree::Query>();
    chosen->pos = in->pos;
    Tree::Item rid;
    rid.expr = Name({kRowId}, in->pos);
    rid.pos = in->pos;
    chosen->items = {rid};
    chosen->from = {rows({})};
    chosen->where = s.where;
    in->query = chosen;
    s.where = Both(sameRow, in);
    s.table = table;
    s.joinView = true;
}
