#include "monitor/kpi/KpiFunction.h"

void KpiFunction::Prepare()
{
    formula = type == QLatin1String("0")   ? Formula::Ratio
              : type == QLatin1String("1") ? Formula::Share
              : type == QLatin1String("2") ? Formula::Quotient
                                           : Formula::None;
    steps.clear();
    steps.reserve(terms.size());
    for (const KpiTerm& t : terms) {
        Step s;
        s.kind = t.type == QLatin1String("STATISTIC") ? Step::Kind::Statistic
                 : t.type == QLatin1String("EVENT")   ? Step::Kind::Event
                                                      : Step::Kind::Other;
        s.listA = t.par == QLatin1String("A");
        s.minus = t.oper == QLatin1String("-");
        s.name = t.name;
        steps.push_back(std::move(s));
    }
    prepared = true;
}
