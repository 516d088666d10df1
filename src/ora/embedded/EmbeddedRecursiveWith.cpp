#include "ora/embedded/EmbeddedRecursiveWith.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Each row of the trail ends in \x1e; its values, numbers as numbers, each end in \x1f.
void Trail(sqlite3_context* c, int n, sqlite3_value** a)
{
    QByteArray row;
    try {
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
    } catch (const OraError& e) {
        const QByteArray b = e.Description().toUtf8();
        return sqlite3_result_error(c, b.constData(), b.size());
    }
    row += '\x1e';
    // Past this depth the trail is no longer kept: a row generator of any depth costs no more
    // per row than its first levels, and a cycle longer than that runs as it would untracked.
    constexpr int kDeepest = 1000;
    static const QByteArray untracked(1, '\0');
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB && sqlite3_value_bytes(a[0]) == 1)
        return sqlite3_result_blob(c, untracked.constData(), 1, SQLITE_STATIC);
    QByteArray trail = sqlite3_value_type(a[0]) == SQLITE_NULL
                           ? QByteArray("\x1e")
                           : QByteArray(static_cast<const char*>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
    if (trail.contains('\x1e' + row))
        return sqlite3_result_error(c, "ORA-32044: cycle detected while executing recursive WITH query", -1);
    if (trail.count('\x1e') > kDeepest)
        return sqlite3_result_blob(c, untracked.constData(), 1, SQLITE_STATIC);
    trail += row;
    sqlite3_result_blob(c, trail.constData(), int(trail.size()), SQLITE_TRANSIENT);
}
} // namespace

void EmbeddedRecursiveWith::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_trail", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Trail, nullptr, nullptr, nullptr);
}

bool EmbeddedRecursiveWith::Element(const EmbeddedSqlTree::Cte& c)
{
    const Query& u = *c.query;
    if (u.kind != Query::Kind::SetOp || u.setOp != QLatin1String("UNION ALL") || c.columns.isEmpty() || !u.left || !u.right
        || u.left->kind != Query::Kind::Select || u.right->kind != Query::Kind::Select || !u.right->where
        || !u.left->with.isEmpty() || !u.right->with.isEmpty() || !u.orderBy.isEmpty() || u.fetch || u.offset)
        return false;
    const Query& member = *u.right;
    int at = -1;
    for (int i = 0; i < member.from.size(); ++i) {
        const From& f = *member.from[i];
        if (f.kind == From::Kind::Table && f.name.size() == 1 && Same(f.name[0], c.name))
            at = i;
    }
    if (at < 0)
        return false;
    const From& self = *member.from[at];
    const QString alias = self.alias.isEmpty() ? c.name : self.alias;
    // The element's columns the WHERE reads, by their place.
    QVector<int> read;
    std::function<void(const Expr&)> walk = [&](const Expr& e) {
        if (e.kind == Expr::Kind::Name && !e.parts.isEmpty() && (e.parts.size() == 1 || (e.parts.size() == 2 && Same(e.parts[0], alias)))) {
            for (int i = 0; i < c.columns.size(); ++i)
                if (Same(c.columns[i], e.parts.back()) && !read.contains(i))
                    read << i;
        }
        for (const auto& a : e.args)
            walk(*a);
    };
    walk(*member.where);
    if (read.isEmpty() || u.left->items.size() != c.columns.size() || member.items.size() != c.columns.size())
        return false;
    for (const auto& it : u.left->items)
        if (it.star)
            return false;
    for (const auto& it : member.items)
        if (it.star)
            return false;
    const QString hidden = QStringLiteral("TVK_TRAILED_") + c.name.toUpper();
    const auto trail = [&](Query& q, const QString& parent) {
        auto from = std::make_shared<Expr>();
        from->kind = Expr::Kind::Null;
        em.m_inner.insert(from.get(), parent);
        auto call = std::make_shared<Expr>();
        call->kind = Expr::Kind::Function;
        call->text = QStringLiteral("TVK_TRAIL");
        call->args = {from};
        for (int i : read)
            call->args << q.items[i].expr;
        call->argc = call->args.size();
        EmbeddedSqlTree::Item item;
        item.expr = call;
        item.alias = QStringLiteral("TVK_TRAIL");
        item.pos = q.end;
        item.end = q.end;
        q.items << item;
        return std::make_pair(from, call);
    };
    Query anchor = *u.left;
    Query step = member;
    const auto a = trail(anchor, QStringLiteral("NULL"));
    const auto s = trail(step, em.Part(alias, alias != alias.toUpper()) + QStringLiteral(".TVK_TRAIL"));
    auto renamed = std::make_shared<From>(self);
    renamed->name = QStringList{hidden};
    renamed->quoted = {false};
    renamed->alias = alias;
    step.from[at] = renamed;
    QStringList cols;
    for (const QString& n : c.columns)
        cols << em.Part(n, n != n.toUpper());
    em.PutPart(hidden, false);
    em.Put(QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(", TVK_TRAIL) AS ("));
    em.QueryText(anchor);
    em.Put(QStringLiteral(" UNION ALL "));
    em.QueryText(step);
    em.Put(QStringLiteral("), "));
    em.PutPart(c.name, c.name != c.name.toUpper());
    em.Put(QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") AS (SELECT ") + cols.join(QStringLiteral(", "))
           + QStringLiteral(" FROM "));
    em.PutPart(hidden, false);
    em.Put(QStringLiteral(")"));
    em.m_inner.remove(a.first.get());
    em.m_inner.remove(s.first.get());
    return true;
}
