#include "ora/embedded/EmbeddedSqlEmitter.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSqlBinder.h"

namespace {
OraError Unsupported(const QString& what, int pos)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what), pos);
}

// q'[...]' as a plain literal.
QString PlainLiteral(const QString& t)
{
    if (!(t.startsWith(u'q') || t.startsWith(u'Q')))
        return t;
    QString body = t.mid(3, t.size() - 5);
    body.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}
} // namespace

EmbeddedSqlEmitter::EmbeddedSqlEmitter(const QString& input, const QString& ownSchema, const QStringList& schemas)
    : m_input(input)
    , m_own(ownSchema.toUpper())
    , m_schemas(schemas)
{
}

EmbeddedDialect::Result EmbeddedSqlEmitter::Emit(const EmbeddedSqlTree::Statement& s, const QString& input,
                                                 const QString& ownSchema, const QStringList& schemas)
{
    EmbeddedSqlEmitter e(input, ownSchema, schemas);
    e.m_r.sql.reserve(input.size() * 2 + 64);
    e.m_r.offsets.reserve(64);
    e.Statement(s);
    return e.m_r;
}

QString EmbeddedSqlEmitter::Heading(const QString& text)
{
    QString out;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c.isSpace())
            continue;
        out += c;
    }
    return out.toUpper();
}

void EmbeddedSqlEmitter::Mark(int inputPos)
{
    if (!m_r.offsets.isEmpty() && m_r.offsets.back().first == m_r.sql.size()) {
        m_r.offsets.back().second = inputPos;
        return;
    }
    m_r.offsets.push_back({int(m_r.sql.size()), inputPos});
}

QString EmbeddedSqlEmitter::Part(const QString& name, bool quoted) const
{
    if (quoted || name.contains(u'#'))
        return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return name;
}

QString EmbeddedSqlEmitter::Bind(const QString& name) const
{
    if (name.startsWith(u'"'))
        return QLatin1Char(':') + EmbeddedDialect::QuotedBindName(name.mid(1));
    return QLatin1Char(':') + name.toUpper();
}

void EmbeddedSqlEmitter::Statement(const EmbeddedSqlTree::Statement& s)
{
    using K = EmbeddedSqlTree::Statement::Kind;
    const auto target = [&] {
        TableName(s.table->name, s.table->quoted, s.table->pos);
        if (!s.table->alias.isEmpty())
            Put(QStringLiteral(" AS ") + Part(s.table->alias, false));
    };
    const auto returning = [&] {
        if (s.returning.isEmpty())
            return;
        Put(QStringLiteral(" RETURNING "));
        List(s.returning);
        Put(QStringLiteral(" INTO "));
        QStringList binds;
        for (const QString& b : s.into)
            binds << Bind(b.mid(1));
        Put(binds.join(QStringLiteral(", ")));
    };
    switch (s.kind) {
    case K::Query:
        QueryText(*s.query);
        return;
    case K::Insert:
        Mark(0);
        Put(QStringLiteral("INSERT INTO "));
        target();
        {
            // A column given DEFAULT is left out, so SQLite fills in its default.
            const auto isDefault = [&](int i) {
                return !s.query && i < s.values.size() && s.values[i]->kind == Expr::Kind::Literal
                       && s.values[i]->text == QLatin1String("DEFAULT");
            };
            QStringList cols;
            QVector<EmbeddedSqlTree::ExprPtr> values;
            for (int i = 0; i < s.columns.size(); ++i)
                if (!isDefault(i))
                    cols << Part(s.columns[i], s.columns[i] != s.columns[i].toUpper() || s.columns[i].contains(u'$'));
            for (int i = 0; i < s.values.size(); ++i)
                if (!isDefault(i))
                    values << s.values[i];
            if (!cols.isEmpty())
                Put(QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')'));
            if (s.query) {
                Put(QStringLiteral(" "));
                QueryText(*s.query);
            } else if (values.isEmpty()) {
                Put(QStringLiteral(" DEFAULT VALUES"));
            } else {
                Put(QStringLiteral(" VALUES ("));
                List(values);
                Put(QStringLiteral(")"));
            }
        }
        returning();
        return;
    case K::Update:
        Mark(0);
        Put(QStringLiteral("UPDATE "));
        target();
        Put(QStringLiteral(" SET "));
        for (int i = 0; i < s.sets.size(); ++i) {
            if (i)
                Put(QStringLiteral(", "));
            QStringList cols;
            for (const QString& c : s.sets[i].first)
                cols << Part(c.section(u'.', -1), c.section(u'.', -1) != c.section(u'.', -1).toUpper());
            Put(cols.size() > 1 ? QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')') : cols.value(0));
            Put(QStringLiteral(" = "));
            Expression(*s.sets[i].second);
        }
        if (s.where) {
            Put(QStringLiteral(" WHERE "));
            Expression(*s.where);
        }
        returning();
        return;
    case K::Delete:
        Mark(0);
        Put(QStringLiteral("DELETE FROM "));
        target();
        if (s.where) {
            Put(QStringLiteral(" WHERE "));
            Expression(*s.where);
        }
        returning();
        return;
    }
}

void EmbeddedSqlEmitter::TableName(const QStringList& name, const QVector<bool>& quoted, int pos)
{
    Mark(pos);
    if (name.size() == 2) {
        const QString owner = name[0];
        if (owner == m_own) {
            Put(QStringLiteral("main."));
        } else if (owner == QLatin1String("SYS") || owner == QLatin1String("PUBLIC")) {
            // The dictionary lives in per-connection views: no schema of its own.
        } else {
            if (m_schemas.contains(owner, Qt::CaseInsensitive))
                m_r.qualified.insert(owner + u'.' + name[1]);
            Put(QLatin1Char('"') + owner + QStringLiteral("\"."));
        }
    }
    Put(Part(name.back(), quoted.value(name.size() - 1)));
}

void EmbeddedSqlEmitter::QueryText(const Query& q, bool scalar)
{
    Mark(q.pos);
    if (!q.with.isEmpty()) {
        Put(QStringLiteral("WITH RECURSIVE "));
        for (int i = 0; i < q.with.size(); ++i) {
            const auto& c = q.with[i];
            if (i)
                Put(QStringLiteral(", "));
            Put(Part(c.name, c.name != c.name.toUpper()));
            if (!c.columns.isEmpty()) {
                QStringList cols;
                for (const QString& n : c.columns)
                    cols << Part(n, n != n.toUpper());
                Put(QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')'));
            }
            Put(QStringLiteral(" AS ("));
            QueryText(*c.query);
            Put(QStringLiteral(")"));
        }
        Put(QStringLiteral(" "));
    }
    if (q.kind == Query::Kind::Select) {
        Block(q, scalar);
        return;
    }
    Member(*q.left);
    Put(QLatin1Char(' ') + (q.setOp == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : q.setOp) + QLatin1Char(' '));
    // SQLite reads a compound query from the left only.
    if (q.right->kind == Query::Kind::SetOp || !q.right->orderBy.isEmpty() || !q.right->with.isEmpty()) {
        Put(QStringLiteral("SELECT * FROM ("));
        QueryText(*q.right);
        Put(QStringLiteral(")"));
    } else {
        Member(*q.right);
    }
    OrderBy(q.orderBy);
}

void EmbeddedSqlEmitter::Member(const Query& q)
{
    if (q.kind == Query::Kind::Select && q.orderBy.isEmpty() && q.with.isEmpty()) {
        Block(q, false);
    } else if (q.kind == Query::Kind::SetOp && q.orderBy.isEmpty() && q.with.isEmpty()) {
        QueryText(q);
    } else {
        Put(QStringLiteral("SELECT * FROM ("));
        QueryText(q);
        Put(QStringLiteral(")"));
    }
}

void EmbeddedSqlEmitter::Block(const Query& q, bool scalar)
{
    // "ROWNUM <= n" among the conditions of WHERE: the first n rows.
    qint64 limit = -1;
    QVector<const Expr*> conditions;
    std::function<void(const Expr*)> split = [&](const Expr* e) {
        if (e->kind == Expr::Kind::And) {
            split(e->args[0].get());
            split(e->args[1].get());
        } else {
            conditions.push_back(e);
        }
    };
    if (q.where)
        split(q.where.get());
    QVector<const Expr*> kept;
    for (const Expr* c : conditions) {
        if (c->kind == Expr::Kind::Compare && c->args[0]->kind == Expr::Kind::Name
            && c->args[0]->text == QLatin1String("pseudo:ROWNUM") && c->args[1]->kind == Expr::Kind::Number) {
            bool ok = false;
            const qint64 n = c->args[1]->text.toLongLong(&ok);
            if (ok && (c->text == QLatin1String("<=") || c->text == QLatin1String("<") || c->text == QLatin1String("="))) {
                const qint64 rows = c->text == QLatin1String("<=") ? n : c->text == QLatin1String("<") ? n - 1 : n == 1 ? 1 : 0;
                limit = limit < 0 ? qMax<qint64>(0, rows) : qMin(limit, qMax<qint64>(0, rows));
                continue;
            }
        }
        kept.push_back(c);
    }
    if (limit >= 0) {
        bool aggregated = q.distinct || !q.groupBy.isEmpty();
        for (const auto& it : q.items)
            if (it.expr && it.expr->kind == Expr::Kind::Function && EmbeddedSqlBinder::IsAggregate(it.expr->text) && !it.expr->over)
                aggregated = true;
        if (aggregated)
            throw Unsupported(QStringLiteral("ROWNUM with GROUP BY, DISTINCT or an aggregate"), q.pos);
    }

    Mark(q.pos);
    Put(q.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "));
    for (int i = 0; i < q.items.size(); ++i) {
        const auto& it = q.items[i];
        if (i)
            Put(QStringLiteral(", "));
        Mark(it.pos);
        if (it.star) {
            if (!it.starOf.isEmpty())
                Put(Part(it.starOf.back(), it.starOf.back() != it.starOf.back().toUpper()) + QLatin1Char('.'));
            Put(QStringLiteral("*"));
            continue;
        }
        // A sub-query of one row at most (ROWNUM <= 1) needs no count.
        const bool wrap = scalar && i == 0 && !q.distinct && (limit < 0 || limit > 1);
        if (wrap)
            Put(QStringLiteral("CASE WHEN count(*) OVER () > 1 THEN tvk_raise(1427, 'single-row subquery returns more than one row') ELSE "));
        Expression(*it.expr);
        if (wrap)
            Put(QStringLiteral(" END"));
        const bool plainColumn = it.expr->kind == Expr::Kind::Name && !it.expr->text.startsWith(QLatin1String("pseudo:"));
        if (!it.alias.isEmpty())
            Put(QStringLiteral(" AS \"") + QString(it.alias).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"'));
        else if (!plainColumn || wrap)
            Put(QStringLiteral(" AS \"") + Heading(m_input.mid(it.pos, it.end - it.pos)).replace(QLatin1String("\""), QLatin1String("\"\""))
                + QLatin1Char('"'));
    }
    Mark(q.fromPos);
    Put(QStringLiteral(" FROM "));
    for (int i = 0; i < q.from.size(); ++i) {
        if (i)
            Put(QStringLiteral(", "));
        FromItem(*q.from[i]);
    }
    if (!kept.isEmpty()) {
        Put(QStringLiteral(" WHERE "));
        for (int i = 0; i < kept.size(); ++i) {
            if (i)
                Put(QStringLiteral(" AND "));
            Expression(*kept[i]);
        }
    }
    if (!q.groupBy.isEmpty()) {
        Put(QStringLiteral(" GROUP BY "));
        List(q.groupBy);
    }
    if (q.having) {
        Put(QStringLiteral(" HAVING "));
        Expression(*q.having);
    }
    OrderBy(q.orderBy);
    if (limit >= 0)
        Put(QStringLiteral(" LIMIT ") + QString::number(limit));
}

void EmbeddedSqlEmitter::OrderBy(const QVector<EmbeddedSqlTree::Order>& order)
{
    if (order.isEmpty())
        return;
    Put(QStringLiteral(" ORDER BY "));
    for (int i = 0; i < order.size(); ++i) {
        if (i)
            Put(QStringLiteral(", "));
        const auto& o = order[i];
        if (o.expr->aliasRef) {
            Mark(o.expr->pos);
            Put(Part(o.expr->parts.back(), o.expr->quoted.back()));
        } else {
            Expression(*o.expr);
        }
        // Oracle puts NULLs last ascending and first descending, unless told.
        const bool nullsFirst = o.nulls == 0 ? o.desc : o.nulls == 1;
        Put(QLatin1String(o.desc ? " DESC" : " ASC") + QLatin1String(nullsFirst ? " NULLS FIRST" : " NULLS LAST"));
    }
}

void EmbeddedSqlEmitter::FromItem(const From& f)
{
    switch (f.kind) {
    case From::Kind::Table:
        TableName(f.name, f.quoted, f.pos);
        break;
    case From::Kind::Derived:
        Mark(f.pos);
        Put(QStringLiteral("("));
        QueryText(*f.query);
        Put(QStringLiteral(")"));
        break;
    case From::Kind::Join:
        FromItem(*f.left);
        Put(QLatin1Char(' ') + QLatin1String(f.natural ? "NATURAL " : "")
            + (f.join == QLatin1String("INNER") ? QStringLiteral("JOIN") : f.join + QStringLiteral(" JOIN")) + QLatin1Char(' '));
        FromItem(*f.right);
        if (f.on) {
            Put(QStringLiteral(" ON "));
            Expression(*f.on);
        } else if (!f.usingCols.isEmpty() && !f.natural) { // a natural join's columns are the engine's to find too
            Put(QStringLiteral(" USING (") + f.usingCols.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        return;
    }
    if (!f.alias.isEmpty())
        Put(QLatin1Char(' ') + Part(f.alias, f.alias != f.alias.toUpper()));
}

void EmbeddedSqlEmitter::List(const QVector<EmbeddedSqlTree::ExprPtr>& args, int from)
{
    for (int i = from; i < args.size(); ++i) {
        if (i > from)
            Put(QStringLiteral(", "));
        Expression(*args[i]);
    }
}

// Text compared with a number converts the text, as Oracle does.
void EmbeddedSqlEmitter::Operand(const Expr& e, Type other)
{
    if (e.type == Type::Text && other == Type::Number) {
        Put(QStringLiteral("ora_num("));
        Expression(e);
        Put(QStringLiteral(")"));
        return;
    }
    Expression(e);
}

void EmbeddedSqlEmitter::Expression(const Expr& e)
{
    using K = Expr::Kind;
    Mark(e.pos);
    switch (e.kind) {
    case K::Number:
        Put(e.text);
        return;
    case K::String:
        Put(e.text == QLatin1String("''") ? QStringLiteral("NULL") : PlainLiteral(e.text)); // Oracle keeps '' as NULL
        return;
    case K::Null:
        Put(QStringLiteral("NULL"));
        return;
    case K::Bind:
        Put(Bind(e.text));
        return;
    case K::Literal:
        Put(e.text);
        return;
    case K::Star:
        Put(QStringLiteral("*"));
        return;
    case K::Sequence: {
        const int n = e.parts.size();
        const QString owner = n >= 3 ? e.parts[n - 3] : m_own;
        Put(QStringLiteral("tvk_%1('%2', '%3')").arg(e.parts.back().toLower(), owner, e.parts[n - 2]));
        return;
    }
    case K::Name: {
        if (e.text.startsWith(QLatin1String("pseudo:"))) {
            const QString p = e.text.mid(7);
            if (p == QLatin1String("ROWNUM"))
                Put(QStringLiteral("(row_number() over ())"));
            else if (p == QLatin1String("SYSDATE") || p == QLatin1String("CURRENT_DATE"))
                Put(QStringLiteral("tvk_sysdate()"));
            else if (p == QLatin1String("SYSTIMESTAMP") || p == QLatin1String("CURRENT_TIMESTAMP") || p == QLatin1String("LOCALTIMESTAMP"))
                Put(QStringLiteral("tvk_systimestamp()"));
            else if (p == QLatin1String("USER"))
                Put(QStringLiteral("tvk_user()"));
            else if (p == QLatin1String("UID"))
                Put(QStringLiteral("(SELECT user_id FROM tvkcat.users WHERE name = tvk_user())"));
            else if (p == QLatin1String("ROWID"))
                Put(QStringLiteral("rowid"));
            else
                throw Unsupported(p, e.pos);
            return;
        }
        QStringList parts;
        const int n = e.parts.size();
        for (int i = 0; i < n; ++i) {
            if (i == 0 && n == 3) {
                const QString owner = e.parts[0];
                if (owner == m_own)
                    parts << QStringLiteral("main");
                else if (owner != QLatin1String("SYS") && owner != QLatin1String("PUBLIC"))
                    parts << QLatin1Char('"') + owner + QLatin1Char('"');
                continue;
            }
            parts << Part(e.parts[i], e.quoted[i]);
        }
        Put(parts.join(u'.'));
        return;
    }
    case K::Unary:
        if (e.text == QLatin1String("+")) {
            Expression(*e.args[0]);
        } else if (e.args[0]->kind == K::Number) {
            Put(QStringLiteral("-") + e.args[0]->text);
        } else {
            Put(QStringLiteral("ora_neg("));
            Expression(*e.args[0]);
            Put(QStringLiteral(")"));
        }
        return;
    case K::Binary: {
        const QString fn = e.text == QLatin1String("+") ? QStringLiteral("ora_add")
                           : e.text == QLatin1String("-") ? QStringLiteral("ora_sub")
                           : e.text == QLatin1String("*") ? QStringLiteral("ora_mul")
                                                          : QStringLiteral("ora_div");
        Put(fn + QLatin1Char('('));
        Expression(*e.args[0]);
        Put(QStringLiteral(", "));
        Expression(*e.args[1]);
        Put(QStringLiteral(")"));
        return;
    }
    case K::Concat:
        Put(QStringLiteral("ora_concat("));
        Expression(*e.args[0]);
        Put(QStringLiteral(", "));
        Expression(*e.args[1]);
        Put(QStringLiteral(")"));
        return;
    case K::Compare:
        Put(QStringLiteral("("));
        Operand(*e.args[0], e.args[1]->type);
        Put(QLatin1Char(' ') + e.text + QLatin1Char(' '));
        Operand(*e.args[1], e.args[0]->type);
        Put(QStringLiteral(")"));
        return;
    case K::And:
    case K::Or:
        Put(QStringLiteral("("));
        Expression(*e.args[0]);
        Put(e.kind == K::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        Expression(*e.args[1]);
        Put(QStringLiteral(")"));
        return;
    case K::Not:
        Put(QStringLiteral("(NOT "));
        Expression(*e.args[0]);
        Put(QStringLiteral(")"));
        return;
    case K::Like:
        Put(QStringLiteral("("));
        Expression(*e.args[0]);
        Put(e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "));
        Expression(*e.args[1]);
        if (e.args.size() > 2) {
            Put(QStringLiteral(" ESCAPE "));
            Expression(*e.args[2]);
        }
        Put(QStringLiteral(")"));
        return;
    case K::Between:
        Put(QStringLiteral("("));
        Expression(*e.args[0]);
        Put(e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "));
        Operand(*e.args[1], e.args[0]->type);
        Put(QStringLiteral(" AND "));
        Operand(*e.args[2], e.args[0]->type);
        Put(QStringLiteral(")"));
        return;
    case K::In:
        Put(QStringLiteral("("));
        Expression(*e.args[0]);
        Put(e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        if (e.query) {
            QueryText(*e.query);
        } else {
            for (int i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    Put(QStringLiteral(", "));
                Operand(*e.args[i], e.args[0]->type);
            }
        }
        Put(QStringLiteral("))"));
        return;
    case K::IsNull:
        Put(QStringLiteral("("));
        Expression(*e.args[0]);
        Put(e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        return;
    case K::Exists:
        Put(QStringLiteral("EXISTS ("));
        QueryText(*e.query);
        Put(QStringLiteral(")"));
        return;
    case K::Subquery:
        Put(QStringLiteral("("));
        QueryText(*e.query, !e.rowValue && e.query->kind == Query::Kind::Select);
        Put(QStringLiteral(")"));
        return;
    case K::List:
        Put(QStringLiteral("("));
        List(e.args);
        Put(QStringLiteral(")"));
        return;
    case K::Case: {
        Put(QStringLiteral("CASE"));
        int i = 0;
        if (e.caseOperand) {
            Put(QStringLiteral(" "));
            Expression(*e.args[0]);
            i = 1;
        }
        const int stop = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < stop; i += 2) {
            Put(QStringLiteral(" WHEN "));
            Expression(*e.args[i]);
            Put(QStringLiteral(" THEN "));
            Expression(*e.args[i + 1]);
        }
        if (e.hasElse) {
            Put(QStringLiteral(" ELSE "));
            Expression(*e.args.back());
        }
        Put(QStringLiteral(" END"));
        return;
    }
    case K::Function:
        Function(e);
        return;
    }
}

void EmbeddedSqlEmitter::Function(const Expr& e)
{
    const QString name = e.text.section(QLatin1Char('\x1f'), 0, 0);
    const QString frame = e.text.section(QLatin1Char('\x1f'), 1);
    const auto call = [&](const QString& fn, int from = 0) {
        Put(fn + QLatin1Char('('));
        if (e.distinct)
            Put(QStringLiteral("DISTINCT "));
        List(e.args, from);
        Put(QStringLiteral(")"));
    };
    // Text functions give NULL where SQLite's give the empty text.
    const auto nullIfEmpty = [&](const QString& fn) {
        Put(QStringLiteral("nullif("));
        call(fn);
        Put(QStringLiteral(", '')"));
    };
    const Type first = e.args.isEmpty() ? Type::Unknown : e.args[0]->type;
    const bool dated = first == Type::Date || first == Type::Timestamp
                       || (e.args.size() == 2 && e.args[1]->kind == Expr::Kind::String);
    if (name == QLatin1String("ROUND") || name == QLatin1String("TRUNC")) {
        if (dated)
            call(name == QLatin1String("TRUNC") ? QStringLiteral("trunc") : QStringLiteral("round"));
        else
            call(name == QLatin1String("TRUNC") ? QStringLiteral("ora_trunc") : QStringLiteral("ora_round"));
    } else if (name == QLatin1String("TRIM") || name == QLatin1String("LTRIM") || name == QLatin1String("RTRIM")) {
        if (name == QLatin1String("TRIM") && e.caseOperand && e.args.size() == 2 && e.args[1]->kind == Expr::Kind::String
            && PlainLiteral(e.args[1]->text).size() != 3)
            throw OraError::Server(30001, QStringLiteral("trim set should have only one character"), e.args[1]->pos);
        nullIfEmpty(name.toLower());
    } else if (name == QLatin1String("REPLACE") || name == QLatin1String("SUBSTR") || name == QLatin1String("TRANSLATE")
               || name == QLatin1String("LPAD") || name == QLatin1String("RPAD")) {
        nullIfEmpty(name == QLatin1String("REPLACE") ? QStringLiteral("tvk_replace") : name.toLower());
    } else if (name == QLatin1String("CAST") && e.args.size() == 2) {
        const QString type = e.args[1]->text;
        if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP"))) {
            Expression(*e.args[0]);
        } else {
            Put(QStringLiteral("CAST("));
            Expression(*e.args[0]);
            Put(QStringLiteral(" AS ") + type + QLatin1Char(')'));
        }
    } else if (name == QLatin1String("COUNT") && !e.args.isEmpty() && e.args[0]->kind == Expr::Kind::Star) {
        Put(QStringLiteral("count(*)"));
    } else if (name == QLatin1String("LENGTH") || name == QLatin1String("UPPER") || name == QLatin1String("LOWER")) {
        call(QStringLiteral("ora_") + name.toLower());
    } else {
        QString fn = name;
        if (name.contains(u'.')) {
            // owner.package.function and package.function as the instance names them
            fn = QStringLiteral("tvk_md_") + name.section(u'.', -1).toLower();
            if (!name.startsWith(QLatin1String("DBMS_METADATA.")) && !name.startsWith(QLatin1String("SYS.DBMS_METADATA.")))
                fn = name;
        }
        call(fn);
    }
    if (e.over) {
        Put(QStringLiteral(" OVER ("));
        if (!e.partition.isEmpty()) {
            Put(QStringLiteral("PARTITION BY "));
            List(e.partition);
        }
        OrderBy(e.overOrder);
        if (!frame.isEmpty())
            Put(QLatin1Char(' ') + frame);
        Put(QStringLiteral(")"));
    }
}
