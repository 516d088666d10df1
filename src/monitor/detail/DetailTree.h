#pragma once

#include "monitor/dashboard/WaitClasses.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class clsTable;

// The nodes of the detail view's tree, built from the counter tables, the wait classes and
// the KPI function list, apart from any widget. Keys: "s-n" / "e-n" a statistic / event at
// position n of the sorted rows (a filter leaves gaps), "c-i" wait class i, "ceN" an event
// under its class, "f-i" KPI function i.
class DetailTree {
public:
    // The key is kept as its prefix and number and written out only when asked for: a
    // branch of thousands of nodes is built without a text per key.
    struct Node {
        const char* prefix = ""; // "s-", "e-", "c-", "ce", "f-"; a root's whole key
        int number = -1;         // -1 for a root
        QString text;
        double value = 0;
        int parentClass = -1; // the class node an event hangs under; -1: the branch's root
        QString Key() const { return KeyOf(prefix, number); }
    };
    static QString KeyOf(const char* prefix, int number)
    {
        return number < 0 ? QString::fromLatin1(prefix) : QLatin1String(prefix) + QString::number(number);
    }
    struct Sources {
        const clsTable* stat = nullptr;
        const clsTable* event = nullptr;
        WaitClasses classes;
        QStringList kpiNames;
        // A function's value on the sampled values; KpiEngine::kInvalid when it cannot be had.
        std::function<double(const QString&)> kpiValue;
        // "Last Value": increases over the last interval; else the sampled values.
        bool lastValue = true;

        static Sources FromGlobals(bool lastValue);
    };

    // The statistics ("s") or events ("e") branch: every row sorted by name or value, events
    // only of enabled classes, names containing filter (case-sensitive) when it is not empty.
    static std::vector<Node> CounterBranch(const Sources& src, QChar branch, bool byValue, bool ascending,
                                           const QString& filter);
    // The enabled classes but "Using CPU", each with its events; totals over every event of
    // the class, enabled or not.
    static std::vector<Node> ClassBranch(const Sources& src, bool byValue, bool ascending);
    // Every KPI function by name, valued rounded to 2 decimals (0 when invalid).
    static std::vector<Node> FunctionBranch(const Sources& src);

    // A row's value at the table's newest column.
    static double RowValue(const clsTable& table, int row, bool lastValue);
};
