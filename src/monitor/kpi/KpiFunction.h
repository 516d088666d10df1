#pragma once

#include <QString>

#include <vector>

// One term of a KPI function: a counter added to or subtracted from list A or list B.
struct KpiTerm {
    QString par;  // "A"; any other text is list B
    QString type; // "STATISTIC" or "EVENT"
    QString oper; // "-" subtracts; any other text adds
    QString name; // the statistic's or event's name

};

// A user-defined ratio over the instance's counters, as "function.xml" holds it.
struct KpiFunction {
    QString name;
    QString type; // the formula type as stored: "0", "1" or "2"
    QString unit;
    QString description; // lines end in CR LF
    std::vector<KpiTerm> terms;

    // The texts as an evaluation reads them, compared exactly once: Prepare fills them from
    // type and terms.
    enum class Formula { Ratio, Share, Quotient, None }; // "0", "1", "2", any other text
    struct Step {
        enum class Kind { Statistic, Event, Other } kind = Kind::Other;
        bool listA = false;
        bool minus = false;
        QString name;
    };
    Formula formula = Formula::None;
    std::vector<Step> steps;
    bool prepared = false;
    void Prepare();
};
