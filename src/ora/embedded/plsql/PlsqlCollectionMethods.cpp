#include "ora/embedded/plsql/PlsqlCollectionMethods.h"

#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/plsql/PlsqlCollection.h"

PlsqlValue PlsqlCollectionMethods::Run(PlsqlRuntime& rt, const PlsqlTree::Expr& e, PlsqlFrame& f)
{
    const QString& m = e.text;
    const auto arg = [&](int i) { return rt.Eval(*e.operands[i], f); };
    const auto count = [&](int i, qint64 otherwise) {
        if (e.operands.size() <= i)
            return otherwise;
        const PlsqlValue v = arg(i);
        if (v.IsNull())
            throw PlsqlErrors::ValueError();
        const auto n = v.Decimal().Round(0).ToInt64();
        if (!n)
            throw PlsqlErrors::NumericOverflow();
        return *n;
    };
    if (m == QLatin1String("EXTEND") || m == QLatin1String("TRIM") || m == QLatin1String("DELETE")) {
        PlsqlValue& base = rt.Ref(*e.operands[0], f);
        if (base.GetKind() != PlsqlValue::Kind::Collection)
            throw PlsqlRuntime::Uninitialised();
        if (m == QLatin1String("EXTEND")) {
            const qint64 n = count(1, 1);
            if (e.operands.size() > 2) {
                const PlsqlValue copy = base.CollectionValue().At(arg(2));
                base.MutableCollection().Extend(n, &copy);
            } else {
                base.MutableCollection().Extend(n, nullptr);
            }
        } else if (m == QLatin1String("TRIM")) {
            base.MutableCollection().Trim(count(1, 1));
        } else if (e.operands.size() == 1) {
            base.MutableCollection().DeleteAll();
        } else {
            const PlsqlValue from = arg(1);
            const PlsqlValue to = e.operands.size() > 2 ? arg(2) : from;
            base.MutableCollection().Delete(from, to);
        }
        return PlsqlValue();
    }
    const PlsqlValue base = arg(0);
    if (base.GetKind() != PlsqlValue::Kind::Collection) {
        if (m == QLatin1String("EXISTS"))
            return PlsqlValue::Bool(false);
        throw PlsqlRuntime::Uninitialised();
    }
    const PlsqlCollection& c = base.CollectionValue();
    if (m == QLatin1String("COUNT"))
        return PlsqlValue::Int(c.Count());
    if (m == QLatin1String("LIMIT"))
        return c.Limit();
    if (m == QLatin1String("FIRST"))
        return c.First();
    if (m == QLatin1String("LAST"))
        return c.Last();
    if (m == QLatin1String("NEXT"))
        return c.Next(arg(1));
    if (m == QLatin1String("PRIOR"))
        return c.Prior(arg(1));
    return PlsqlValue::Bool(c.Exists(arg(1)));
}
