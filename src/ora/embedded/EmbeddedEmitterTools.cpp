#include "ora/embedded/EmbeddedEmitterTools.h"

#include "ora/core/OraError.h"

OraError EmbeddedEmitterTools::Unsupported(const QString& what, int pos)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what), pos);
}

QString EmbeddedEmitterTools::PlainLiteral(const QString& t)
{
    if (!(t.startsWith(u'q') || t.startsWith(u'Q')))
        return t;
    QString body = t.mid(3, t.size() - 5);
    body.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

void EmbeddedEmitterTools::Conjuncts(const EmbeddedSqlTree::Expr* e, QVarLengthArray<const EmbeddedSqlTree::Expr*, 8>& out)
{
    if (e->kind == EmbeddedSqlTree::Expr::Kind::And) {
        Conjuncts(e->args[0].get(), out);
        Conjuncts(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

QString EmbeddedEmitterTools::SortHow(const QVector<EmbeddedSqlTree::Order>& order)
{
    QString how;
    for (const auto& o : order)
        how += QLatin1String(o.desc ? "d" : "a") + QLatin1String((o.nulls == 0 ? o.desc : o.nulls == 1) ? "f" : "l");
    return how;
}
