#include "ora/embedded/EmbeddedRecursiveWith.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Each row of the trail ends in \x1e; its values, numbers as numbers, each end in \x1f.
QByteArray RowOf(int n, sqlite3_value** a)
{
    QByteArray row;
    for (int i = 1; i < n; ++i) {
        const int t = sqlite3_value_type(a[i]);
        if (t == SQLITE_NULL)
            row += 'z';
        else if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            row += 'n' + EmbeddedOracleOps::NumberOf(a[i])->ToString().toUtf8();
        else
            row += 'b' + QByteArray(static_cast<const char*>(sqlite3_value_blob(a[i])), sqlite3_value_bytes(a[i]));
        row += '\x1f';
    }
    return row + '\x1e';
}

QByteArray TrailOf(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL ? QByteArray("\x1e")
                                                : QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
}

void Fail(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

void Trail(sqlite3_context* c, int n, sqlite3_value** a)
{
    QByteArray row;
    try {
        row = RowOf(n, a);
    } catch (const OraError& e) {
        return Fail(c, e);
    }
    // Past this depth the trail is no longer kept: a row generator of any depth costs no more
    // per row than its first levels, and a cycle longer than that runs as it would untracked.
    constexpr int kDeepest = 1000;
    static const QByteArray untracked(1, '\0');
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB && sqlite3_value_bytes(a[0]) == 1)
        return sqlite3_result_blob(c, untracked.constData(), 1, SQLITE_STATIC);
    QByteArray trail = TrailOf(a[0]);
    if (trail.contains('\x1e' + row))
        return sqlite3_result_error(c, "ORA-32044: cycle detected while executing recursive WITH query", -1);
    if (trail.count('\x1e') > kDeepest)
        return sqlite3_result_blob(c, untracked.constData(), 1, SQLITE_STATIC);
    trail += row;
    sqlite3_result_blob(c, trail.constData(), int(trail.size()), SQLITE_TRANSIENT);
}

// A CYCLE clause's trail is kept at any depth: the clause is what ends the recursion.
void CycleTrail(sqlite3_context* c, int n, sqlite3_value** a)
{
    try {
        const QByteArray trail = TrailOf(a[0]) + RowOf(n, a);
        sqlite3_result_blob(c, trail.constData(), int(trail.size()), SQLITE_TRANSIENT);
    } catch (const OraError& e) {
        Fail(c, e);
    }
}

void CycleSeen(sqlite3_context* c, int n, sqlite3_value** a)
{
    try {
        sqlite3_result_int(c, TrailOf(a[0]).contains('\x1e' + RowOf(n, a)) ? 1 : 0);
    } catch (const OraError& e) {
        Fail(c, e);
    }
}

// keys: three letters a key, n(umber) or t(ext), A(sc) or D(esc), F(irst) or L(ast) for
// NULLs. Each value's bytes are escaped and ended so that no value's bytes begin another's:
// a parent's path then sorts just before its children's.
void SearchKey(sqlite3_context* c, int n, sqlite3_value** a)
{
    try {
        QByteArray path = sqlite3_value_type(a[0]) == SQLITE_NULL
                              ? QByteArray()
                              : QByteArray(static_cast<const char*>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
        const QByteArray keys(reinterpret_cast<const char*>(sqlite3_value_text(a[1])), sqlite3_value_bytes(a[1]));
        for (int i = 2; i < n; ++i) {
            const QByteArray k = keys.mid((i - 2) * 3, 3).leftJustified(3, ' ');
            if (sqlite3_value_type(a[i]) == SQLITE_NULL) {
                path += k.at(2) == 'F' ? '\x01' : '\x03';
                continue;
            }
            QByteArray bytes;
            if (k.at(0) == 'n') {
                const int t = sqlite3_value_type(a[i]);
                bytes = t == SQLITE_INTEGER ? EmbeddedNumber::SortKey(qint64(sqlite3_value_int64(a[i])))
                        : t == SQLITE_FLOAT ? EmbeddedNumber::SortKey(sqlite3_value_double(a[i]))
                                            : EmbeddedOracleOps::NumberOf(a[i])->SortKey();
            } else {
                bytes = QByteArray(static_cast<const char*>(sqlite3_value_blob(a[i])), sqlite3_value_bytes(a[i]));
            }
            QByteArray body;
            for (char b : std::as_const(bytes)) {
                body += b;
                if (b == '\0')
                    body += '\x01';
            }
            body += QByteArray(2, '\0');
            if (k.at(1) == 'D')
                for (char& b : body)
                    b = char(~b);
            path += '\x02' + body;
        }
        sqlite3_result_blob(c, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    } catch (const OraError& e) {
        Fail(c, e);
    }
}
} // namespace

void EmbeddedRecursiveWith::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_trail", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Trail, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_cycle_trail", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, CycleTrail, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_cycle_seen", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, CycleSeen, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_search_key", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SearchKey, nullptr, nullptr, nullptr);
}

void EmbeddedRecursiveWith::Columns(const EmbeddedSqlTree::Cte& c, bool recursive, QVector<EmbeddedSqlBinder::Column>& cols)
{
    if (!c.search && !c.cycle)
        return;
    const int at = c.search ? c.search->pos : c.cycle->pos;
    const auto fail = [](int code, const char* text, int pos) { throw OraError::Server(code, QString::fromLatin1(text), pos); };
    if (c.columns.isEmpty())
        fail(32488, "WITH clause element did not have a column alias list", at);
    if (!recursive)
        fail(32480, "SEARCH and CYCLE clauses can only be specified for recursive WITH clause elements", at);
    const auto listed = [&](const QString& n) {
        for (const QString& x : c.columns)
            if (Same(x, n))
                return true;
        return false;
    };
    if (c.search) {
        QStringList seen;
        c.search->numeric.clear();
        for (const auto& o : c.search->by) {
            const QString& n = o.expr->parts[0];
            if (!listed(n))
                fail(32489, "element in sort specification list of SEARCH clause did not appear in the column alias list of the WITH clause element",
                     o.expr->pos);
            if (seen.contains(n, Qt::CaseInsensitive))
                fail(32483, "duplicate name found in sort specification list for SEARCH clause of WITH clause", o.expr->pos);
            seen << n;
            bool numeric = false;
            for (const auto& col : cols)
                if (Same(col.name, n))
                    numeric = col.type == EmbeddedSqlTree::Type::Number;
            c.search->numeric << numeric;
        }
        if (listed(c.search->set))
            fail(32046, "sequence column name for SEARCH clause must not be part of the column alias list", at);
    }
    if (c.cycle) {
        QStringList seen;
        for (int i = 0; i < c.cycle->columns.size(); ++i) {
            const QString& n = c.cycle->columns[i];
            if (!listed(n))
                fail(32485, "element in cycle column list of CYCLE clause must appear in the column alias list of the WITH clause element",
                     c.cycle->columnPos.value(i));
            if (seen.contains(n, Qt::CaseInsensitive))
                fail(32484, "duplicate name found in cycle column list for CYCLE clause of WITH clause", c.cycle->columnPos.value(i));
            seen << n;
        }
        if (listed(c.cycle->set))
            fail(32048, "cycle mark column name for CYCLE clause must not be part of the column alias list", c.cycle->pos);
        if (c.search && Same(c.search->set, c.cycle->set))
            fail(32482, "sequence column for SEARCH clause must be different from the cycle mark column for CYCLE clause", c.cycle->pos);
        if (c.cycle->mark == c.cycle->noMark)
            fail(32481, "cycle value for CYCLE clause must be different from the non-cycle value", c.cycle->markPos);
    }
    if (c.search) {
        EmbeddedSqlBinder::Column n;
        n.name = c.search->set;
        n.type = EmbeddedSqlTree::Type::Number;
        n.declared = QStringLiteral("NUMBER");
        n.notNull = true;
        cols << n;
    }
    if (c.cycle) {
        EmbeddedSqlBinder::Column m;
        m.name = c.cycle->set;
        m.type = EmbeddedSqlTree::Type::Text;
        m.declared = QStringLiteral("VARCHAR2(1)");
        m.notNull = true;
        cols << m;
    }
}

bool EmbeddedRecursiveWith::Element(const EmbeddedSqlTree::Cte& c)
{
    const Query& u = *c.query;
    const bool clauses = c.search || c.cycle;
    if (u.kind != Query::Kind::SetOp || u.setOp != QLatin1String("UNION ALL") || c.columns.isEmpty() || !u.left || !u.right
        || u.right->kind != Query::Kind::Select || !u.right->with.isEmpty() || !u.orderBy.isEmpty()
        || u.fetch || u.offset)
        return Unwritten(c);
    // With clauses to serve, anchors of any form (several of them, *) are an element of their
    // own that the recursion starts from.
    bool anchorApart = u.left->kind != Query::Kind::Select || !u.left->with.isEmpty() || u.left->items.size() != c.columns.size();
    for (const auto& it : u.left->items)
        anchorApart = anchorApart || it.star;
    if (anchorApart && !clauses)
        return false;
    const Query& member = *u.right;
    int at = -1;
    const From* found = nullptr;
    for (int i = 0; i < member.from.size(); ++i)
        if (const From* f = SelfIn(*member.from[i], c.name)) {
            at = i;
            found = f;
        }
    if (at < 0)
        return Unwritten(c);
    const From& self = *found;
    const QString alias = self.alias.isEmpty() ? c.name : self.alias;
    const auto place = [&](const QString& n) {
        for (int i = 0; i < c.columns.size(); ++i)
            if (Same(c.columns[i], n))
                return i;
        return -1;
    };
    // The element's columns the WHERE reads, by their place; a CYCLE clause's, where it has one.
    QVector<int> read;
    std::function<void(const Expr&)> walk = [&](const Expr& e) {
        if (e.kind == Expr::Kind::Name && !e.parts.isEmpty() && (e.parts.size() == 1 || (e.parts.size() == 2 && Same(e.parts[0], alias)))) {
            const int i = place(e.parts.back());
            if (i >= 0 && !read.contains(i))
                read << i;
        }
        for (const auto& a : e.args)
            walk(*a);
    };
    if (c.cycle) {
        for (const QString& n : c.cycle->columns)
            read << place(n);
    } else {
        if (member.where)
            walk(*member.where);
        // the element joined with JOIN ... ON: the ON reads the parent's columns as a WHERE would
        std::function<void(const From&)> ons = [&](const From& f) {
            if (f.kind != From::Kind::Join)
                return;
            if (f.on)
                walk(*f.on);
            if (f.left)
                ons(*f.left);
            if (f.right)
                ons(*f.right);
        };
        ons(*member.from[at]);
        // Nothing bounds a member without a condition: a row that repeats a parent whole is a cycle.
        if (read.isEmpty())
            for (int i = 0; i < c.columns.size(); ++i)
                read << i;
    }
    if ((read.isEmpty() && !clauses) || member.items.size() != c.columns.size())
        return Unwritten(c);
    for (const auto& it : member.items)
        if (it.star)
            return Unwritten(c);
    const QString hidden = QStringLiteral("TVK_TRAILED_") + c.name.toUpper();
    const QString parent = em.Part(alias, alias != alias.toUpper()) + QLatin1Char('.');
    QVector<const Expr*> raws;
    const auto raw = [&](const QString& text) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Kind::Null;
        em.m_inner.insert(e.get(), text);
        raws << e.get();
        return e;
    };
    const auto add = [](Query& q, const ExprPtr& e, const QString& name) {
        EmbeddedSqlTree::Item item;
        item.expr = e;
        item.alias = name;
        item.pos = q.end;
        item.end = q.end;
        q.items << item;
    };
    const auto call = [](const char* name, const ExprPtr& first, const ExprPtr& second, const Query& q, const QVector<int>& of) {
        auto f = std::make_shared<Expr>();
        f->kind = Expr::Kind::Function;
        f->text = QString::fromLatin1(name);
        f->args = {first};
        if (second)
            f->args << second;
        for (int i : of)
            f->args << q.items[i].expr;
        f->argc = f->args.size();
        return f;
    };
    QString keys;
    QVector<int> keyed;
    if (c.search) {
        for (int i = 0; i < c.search->by.size(); ++i) {
            const auto& o = c.search->by[i];
            keyed << place(o.expr->parts[0]);
            const bool nullsFirst = o.nulls ? o.nulls == 1 : o.desc;
            keys += QLatin1String(c.search->numeric.value(i) ? "n" : "t") + QLatin1String(o.desc ? "D" : "A")
                    + QLatin1String(nullsFirst ? "F" : "L");
        }
    }
    const char* trailOf = c.cycle ? "TVK_CYCLE_TRAIL" : "TVK_TRAIL";
    QStringList cols;
    for (const QString& n : c.columns)
        cols << em.Part(n, n != n.toUpper());
    const QString anchors = QStringLiteral("TVK_ANCHORS_") + c.name.toUpper();
    Query anchor;
    if (anchorApart) {
        em.PutPart(anchors, false);
        em.Put(QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") AS ("));
        em.QueryText(*u.left);
        em.Put(QStringLiteral("), "));
        auto from = std::make_shared<From>();
        from->name = QStringList{anchors};
        from->quoted = {false};
        anchor.from << from;
        for (int i = 0; i < cols.size(); ++i)
            add(anchor, raw(cols[i]), c.columns[i]);
    } else {
        anchor = *u.left;
    }
    Query step = member;
    const bool trailed = !read.isEmpty();
    if (trailed) {
        add(anchor, call(trailOf, raw(QStringLiteral("NULL")), nullptr, anchor, read), QStringLiteral("TVK_TRAIL"));
        add(step, call(trailOf, raw(parent + QStringLiteral("TVK_TRAIL")), nullptr, step, read), QStringLiteral("TVK_TRAIL"));
    }
    add(anchor, raw(QStringLiteral("1")), QStringLiteral("TVK_LVL"));
    add(step, raw(parent + QStringLiteral("TVK_LVL + 1")), QStringLiteral("TVK_LVL"));
    if (c.search) {
        const QString k = QLatin1Char('\'') + keys + QLatin1Char('\'');
        add(anchor, call("TVK_SEARCH_KEY", raw(QStringLiteral("NULL")), raw(k), anchor, keyed), QStringLiteral("TVK_KEY"));
        const QString from = c.search->breadth ? QStringLiteral("NULL") : parent + QStringLiteral("TVK_KEY");
        add(step, call("TVK_SEARCH_KEY", raw(from), raw(k), step, keyed), QStringLiteral("TVK_KEY"));
    }
    if (c.cycle) {
        add(anchor, raw(QStringLiteral("0")), QStringLiteral("TVK_CYC"));
        add(step, call("TVK_CYCLE_SEEN", raw(parent + QStringLiteral("TVK_TRAIL")), nullptr, step, read), QStringLiteral("TVK_CYC"));
        // A row that closes a cycle is given but not expanded.
        ExprPtr open = raw(parent + QStringLiteral("TVK_CYC = 0"));
        if (step.where) {
            auto both = std::make_shared<Expr>();
            both->kind = Expr::Kind::And;
            both->args = {step.where, open};
            step.where = both;
        } else {
            step.where = open;
        }
    }
    auto renamed = std::make_shared<From>(self);
    renamed->name = QStringList{hidden};
    renamed->quoted = {false};
    renamed->alias = alias;
    step.from[at] = Swapped(member.from[at], found, renamed);
    QStringList inner = cols;
    if (trailed)
        inner << QStringLiteral("TVK_TRAIL");
    inner << QStringLiteral("TVK_LVL");
    if (c.search)
        inner << QStringLiteral("TVK_KEY");
    if (c.cycle)
        inner << QStringLiteral("TVK_CYC");
    QStringList outer = cols, shown = cols;
    if (c.search) {
        outer << em.Part(c.search->set, c.search->set != c.search->set.toUpper());
        shown << (c.search->breadth ? QStringLiteral("ROW_NUMBER() OVER (ORDER BY TVK_LVL, TVK_KEY)")
                                    : QStringLiteral("ROW_NUMBER() OVER (ORDER BY TVK_KEY)"));
    }
    if (c.cycle) {
        const auto text = [](const QString& v) { return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
        outer << em.Part(c.cycle->set, c.cycle->set != c.cycle->set.toUpper());
        shown << QStringLiteral("CASE TVK_CYC WHEN 1 THEN %1 ELSE %2 END").arg(text(c.cycle->mark), text(c.cycle->noMark));
    }
    em.PutPart(hidden, false);
    em.Put(QStringLiteral(" (") + inner.join(QStringLiteral(", ")) + QStringLiteral(") AS ("));
    em.QueryText(anchor);
    em.Put(QStringLiteral(" UNION ALL "));
    em.QueryText(step);
    em.Put(QStringLiteral("), "));
    em.PutPart(c.name, c.name != c.name.toUpper());
    em.Put(QStringLiteral(" (") + outer.join(QStringLiteral(", ")) + QStringLiteral(") AS (SELECT ") + shown.join(QStringLiteral(", "))
           + QStringLiteral(" FROM "));
    em.PutPart(hidden, false);
    em.Put(QStringLiteral(")"));
    for (const Expr* e : raws)
        em.m_inner.remove(e);
    return true;
}

const EmbeddedSqlTree::From* EmbeddedRecursiveWith::SelfIn(const From& f, const QString& name)
{
    if (f.kind == From::Kind::Table)
        return f.name.size() == 1 && Same(f.name[0], name) ? &f : nullptr;
    // Only through inner and cross joins: the element's own rows are on no outer side.
    if (f.kind != From::Kind::Join || !f.left || !f.right || (f.join != QLatin1String("INNER") && f.join != QLatin1String("CROSS")))
        return nullptr;
    if (const From* l = SelfIn(*f.left, name))
        return l;
    return SelfIn(*f.right, name);
}

EmbeddedSqlTree::FromPtr EmbeddedRecursiveWith::Swapped(const EmbeddedSqlTree::FromPtr& f, const From* self,
                                                        const EmbeddedSqlTree::FromPtr& by)
{
    if (f.get() == self)
        return by;
    if (f->kind != From::Kind::Join)
        return f;
    // The statement's own tree stays as parsed: the joins on the way are copies.
    auto copy = std::make_shared<From>(*f);
    copy->left = Swapped(f->left, self, by);
    copy->right = Swapped(f->right, self, by);
    return copy;
}

bool EmbeddedRecursiveWith::Unwritten(const EmbeddedSqlTree::Cte& c)
{
    if (c.search || c.cycle)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (SEARCH and CYCLE over a recursive WITH of this form in the demo instance)"),
                               c.query->pos);
    return false;
}
