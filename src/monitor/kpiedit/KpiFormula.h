#pragma once

#include "monitor/kpi/KpiFunction.h"

#include <QString>

#include <vector>

// The formula of a KPI function written out with its terms, as the function editor shows it.
class KpiFormula {
public:
    // One list's terms: TYPE("name") each, the operator written in front of every term but a
    // leading "+" one, without blanks.
    static QString TermText(const std::vector<KpiTerm>& terms);
    // By the function type (0, 1, 2; any other gives ""), "" when both lists are empty.
    static QString BuildFormulaText(int type, const std::vector<KpiTerm>& a, const std::vector<KpiTerm>& b);
};
