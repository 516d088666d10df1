#include "monitor/kpiedit/KpiFormula.h"

QString KpiFormula::TermText(const std::vector<KpiTerm>& terms)
{
    QString out;
    for (const KpiTerm& t : terms) {
        const QString term = t.type + QStringLiteral("(\"") + t.name + QStringLiteral("\")");
        if (t.oper == QLatin1String("+") && out.isEmpty())
            out = term;
        else
            out += t.oper + term;
    }
    return out;
}

QString KpiFormula::BuildFormulaText(int type, const std::vector<KpiTerm>& a, const std::vector<KpiTerm>& b)
{
    const QString A = TermText(a);
    const QString B = TermText(b);
    if (A.isEmpty() && B.isEmpty())
        return QString();
    switch (type) {
    case 0:
        return QStringLiteral("(1 - (") + A + QStringLiteral(") / (") + B + QStringLiteral(")) * 100");
    case 1:
        return QStringLiteral("(") + A + QStringLiteral(") / (") + B + QStringLiteral(") * 100");
    case 2:
        if (B.isEmpty())
            return QStringLiteral("(") + A + QStringLiteral(")");
        return QStringLiteral("(") + A + QStringLiteral(") / (") + B + QStringLiteral(")");
    default:
        return QString();
    }
}
