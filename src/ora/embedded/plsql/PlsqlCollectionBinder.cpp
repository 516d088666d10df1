#include "ora/embedded/plsql/PlsqlCollectionBinder.h"

#include "ora/embedded/plsql/PlsqlCollectionOps.h"
#include "ora/embedded/plsql/PlsqlObjectType.h"
#include "ora/embedded/plsql/PlsqlStandard.h"

bool PlsqlCollectionBinder::IsCollectionMethod(const QString& m)
{
    static const QStringList methods{"COUNT", "FIRST", "LAST", "NEXT", "PRIOR", "EXISTS", "LIMIT", "EXTEND", "TRIM", "DELETE"};
    return methods.contains(m);
}

PlsqlTypePtr PlsqlCollectionBinder::CollectionPath(const ExprPtr& e, PlsqlTypePtr type, int from)
{
    // Only a path that meets a collection: the others are plain records.
    {
        PlsqlTypePtr t = type;
        bool meets = t->kind == TK::Collection;
        for (int i = from; i < e->parts.size() && !meets && (t->kind == TK::Record || t->kind == TK::Object); ++i) {
            const int k = t->FieldIndex(e->parts[i]);
            if (k < 0)
                break;
            t = t->fields[k].type;
            meets = t->kind == TK::Collection;
        }
        if (!meets)
            return nullptr;
    }
    const bool writable = e->writable;
    auto base = std::make_shared<PlsqlTree::Expr>(*e);
    base->parts = e->parts.mid(0, from);
    base->hasArgs = false;
    base->args.clear();
    base->keywords.clear();
    base->type = type;
    ExprPtr cur = base;
    bool argsUsed = false;
    const auto field = [&](const QString& name) {
        if ((type->kind != TK::Record && type->kind != TK::Object) || type->FieldIndex(name) < 0)
            binder.m_c.Error(e->at, QStringLiteral("PLS-00302: component '%1' must be declared").arg(name));
        auto access = std::make_shared<PlsqlTree::Expr>();
        access->at = e->at;
        access->op = Op::Field;
        access->index = type->FieldIndex(name);
        access->operands = {cur};
        type = type->fields[access->index].type;
        access->type = type;
        access->writable = writable;
        cur = access;
    };
    for (int i = from; i < e->parts.size(); ++i) {
        if (type->kind == TK::Collection && IsCollectionMethod(e->parts[i]) && i == e->parts.size() - 1) {
            cur = CollectionMethod(cur, e->parts[i], e->hasArgs ? &e->args : nullptr, e->at);
            argsUsed = e->hasArgs;
            type = cur->type;
            continue;
        }
        field(e->parts[i]);
    }
    if (e->hasArgs && !argsUsed) {
        if (type->kind != TK::Collection)
            binder.m_c.Error(e->at, QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(e->parts.back()));
        if (e->args.size() != 1)
            binder.WrongArguments(e->at, e->parts.back());
        const ExprPtr index = e->args[0].value;
        const PlsqlTypePtr it = binder.Value(index);
        const PlsqlTypePtr want = type->indexType ? type->indexType : PlsqlType::IntegerType();
        if (!PlsqlType::Assignable(*want, *it))
            binder.m_c.Error(index->at, QStringLiteral("PLS-00382: expression is of wrong type"));
        auto element = std::make_shared<PlsqlTree::Expr>();
        element->at = e->at;
        element->op = Op::Element;
        element->operands = {cur, index};
        type = type->element;
        element->type = type;
        element->writable = writable;
        cur = element;
        for (const QString& k : e->keywords)
            field(k);
    }
    *e = *cur;
    return e->type;
}

PlsqlTree::ExprPtr PlsqlCollectionBinder::CollectionMethod(const ExprPtr& of, const QString& method, const QVector<PlsqlTree::Arg>* args,
                                                     const PlsqlTree::Pos& at)
{
    const PlsqlType& t = *of->type;
    auto m = std::make_shared<PlsqlTree::Expr>();
    m->at = at;
    m->op = Op::Method;
    m->text = method;
    m->operands = {of};
    int most = 0, least = 0;
    const PlsqlTypePtr index = t.indexType ? t.indexType : PlsqlType::IntegerType();
    if (method == QLatin1String("COUNT") || method == QLatin1String("LIMIT")) {
        m->type = PlsqlType::IntegerType();
    } else if (method == QLatin1String("FIRST") || method == QLatin1String("LAST")) {
        m->type = index;
    } else if (method == QLatin1String("NEXT") || method == QLatin1String("PRIOR")) {
        m->type = index;
        most = least = 1;
    } else if (method == QLatin1String("EXISTS")) {
        m->type = PlsqlType::BooleanType();
        most = least = 1;
    } else {
        // EXTEND, TRIM and DELETE are procedures: CallStatement takes them; a value has none.
        m->type = nullptr;
        most = method == QLatin1String("TRIM") ? 1 : 2;
        const bool allowed = method == QLatin1String("DELETE") ? t.form != PlsqlType::Form::Varray || !args || args->isEmpty()
                                                                : t.form != PlsqlType::Form::Associative;
        if (!allowed)
            binder.WrongArguments(at, method);
    }
    const int given = args ? int(args->size()) : 0;
    if (given < least || given > most)
        binder.WrongArguments(at, method);
    for (int i = 0; i < given; ++i) {
        const ExprPtr& a = (*args)[i].value;
        binder.Value(a);
        m->operands << a;
    }
    if (!m->type && !binder.m_procedureMethod)
        binder.m_c.Error(at, QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(method));
    if (!m->type)
        m->type = PlsqlType::UnknownType();
    return m;
}
