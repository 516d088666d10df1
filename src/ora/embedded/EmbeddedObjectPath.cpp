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

bool EmbeddedObjectPath::Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope)
{
    using Expr = EmbeddedSqlTree::Expr;
    const auto* outer = binder.m_outer;
    if (e.parts.size() < 3 || !outer || !outer->attributes)
        return false;
    for (const EmbeddedSqlBinder::Scope* s = &scope; s; s = s->outer) {
        for (const EmbeddedSqlBinder::Source& src : s->sources) {
            if (!EmbeddedSqlBinder::SameName(src.alias, e.parts[0]) || (!src.table.isEmpty() && EmbeddedSqlBinder::SameName(src.alias, src.table)))
                continue;
            for (const EmbeddedSqlBinder::Column& c : src.columns) {
                if (!EmbeddedSqlBinder::SameName(c.name, e.parts[1]))
                    continue;
                // Each further part an attribute of the object the part before it holds.
                // A column's type named without its owner is the table owner's.
                QString declared = c.declared;
                if (!declared.contains(u'.') && !src.owner.isEmpty())
                    declared = src.owner + u'.' + declared;
                QStringList path;
                for (int i = 2; i < e.parts.size(); ++i) {
                    const auto attributes = outer->attributes(declared);
                    if (!attributes)
                        return false;
                    const EmbeddedSqlBinder::Column* found = nullptr;
                    for (const EmbeddedSqlBinder::Column& a : *attributes)
                        if (e.quoted.value(i) ? a.name == e.parts[i] : EmbeddedSqlBinder::SameName(a.name, e.parts[i]))
                            found = &a;
                    if (!found)
                        return false;
                    path << found->name;
                    declared = found->declared;
                }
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
        }
    }
    return false;
}
