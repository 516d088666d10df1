#include "ora/embedded/EmbeddedObjectPath.h"

#include "ora/core/OraTypes.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCollectionRows.h"
#include "ora/embedded/EmbeddedTypes.h"

std::optional<QVector<EmbeddedSqlBinder::Column>> EmbeddedObjectPath::Attributes(sqlite3* db, const QString& schema,
                                                                                 const QString& declared)
{
    if (declared.isEmpty() || declared.contains(u'('))
        return std::nullopt;
    const OraTypeDescPtr d = EmbeddedTypes::Describe(db, schema, declared);
    if (!d || d->IsCollection())
        return std::nullopt;
    QVector<EmbeddedSqlBinder::Column> out;
    for (const OraTypeDesc::Attr& a : d->attributes) {
        const QString decl = EmbeddedCollectionRows::Declared(a);
        out.push_back({a.name, EmbeddedSqlBinder::TypeOfDeclared(decl), decl, {}});
    }
    return out;
}

const EmbeddedSqlBinder::Column* EmbeddedObjectPath::Walk(EmbeddedSqlBinder& binder, const QStringList& parts, const QVector<bool>& quoted,
                                                           int last, const EmbeddedSqlBinder::Scope& scope, QString& declared,
                                                           QStringList& path)
{
    const auto* outer = binder.m_outer;
    if (parts.size() < 2 || last > parts.size() || !outer || !outer->attributes)
        return nullptr;
    for (const EmbeddedSqlBinder::Scope* s = &scope; s; s = s->outer) {
        for (const EmbeddedSqlBinder::Source& src : s->sources) {
            if (!EmbeddedSqlBinder::SameName(src.alias, parts[0]) || (!src.table.isEmpty() && EmbeddedSqlBinder::SameName(src.alias, src.table)))
                continue;
            for (const EmbeddedSqlBinder::Column& c : src.columns) {
                if (!EmbeddedSqlBinder::SameName(c.name, parts[1]))
                    continue;
                // Each further part an attribute of the object the part before it holds.
                // A column's type named without its owner is the table owner's.
                declared = c.declared;
                if (!declared.contains(u'.') && !src.owner.isEmpty())
                    declared = src.owner + u'.' + declared;
                path.clear();
                for (int i = 2; i < last; ++i) {
                    const auto attributes = outer->attributes(declared);
                    if (!attributes)
                        return nullptr;
                    const EmbeddedSqlBinder::Column* found = nullptr;
                    for (const EmbeddedSqlBinder::Column& a : *attributes)
                        if (quoted.value(i) ? a.name == parts[i] : EmbeddedSqlBinder::SameName(a.name, parts[i]))
                            found = &a;
                    if (!found)
                        return nullptr;
                    path << found->name;
                    declared = found->declared;
                }
                return &c;
            }
        }
    }
    return nullptr;
}

QString EmbeddedObjectPath::SelfType(EmbeddedSqlBinder& binder, const EmbeddedSqlTree::Expr& call, const EmbeddedSqlBinder::Scope& scope)
{
    // alias.column[.attribute ...].method: the object the method is called on.
    if (call.parts.size() < 3 || call.method)
        return QString();
    QString declared;
    QStringList path;
    if (!Walk(binder, call.parts, call.quoted, int(call.parts.size()) - 1, scope, declared, path) || !binder.m_outer->attributes(declared))
        return QString();
    return declared;
}

bool EmbeddedObjectPath::Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope)
{
    using Expr = EmbeddedSqlTree::Expr;
    if (e.parts.size() < 3)
        return false;
    QString declared;
    QStringList path;
    if (!Walk(binder, e.parts, e.quoted, int(e.parts.size()), scope, declared, path))
        return false;
    auto column = std::make_shared<Expr>(e);
    column->parts = e.parts.mid(0, 2);
    column->quoted = e.quoted.mid(0, 2);
    column->jsonPath.clear();
    auto name = std::make_shared<Expr>();
    name->kind = Expr::Kind::String;
    name->text = SqlQuote::Literal(path.join(u'.'));
    name->pos = e.pos;
    name->end = e.end;
    e.kind = Expr::Kind::Function;
    e.text = QStringLiteral("TVK_ATTRIBUTE");
    e.parts = QStringList{e.text};
    e.quoted.clear();
    e.jsonPath.clear();
    e.args = {column, name};
    e.argc = 2;
    e.declared = declared;
    binder.BindExpr(e, scope);
    return true;
}
