#include "monitor/detail/DetailTree.h"

#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/MonitorRoutines.h"

#include <QStringMatcher>
#include <QVariant>
#include <QVector>

#include <cmath>

DetailTree::Sources DetailTree::Sources::FromGlobals(bool lastValue)
{
    Sources s;
    s.stat = gStatTable.get();
    s.event = gEventTable.get();
    s.classes = WaitClasses::FromGlobals();
    s.kpiNames = gKPINames.mid(0, qMax(0, gKPICount));
    s.kpiValue = [](const QString& name) { return GetKPIValue(name, false); };
    s.lastValue = lastValue;
    return s;
}

double DetailTree::RowValue(const clsTable& table, int row, bool lastValue)
{
    return table.GetValueD(row, table.pE(), 0, lastValue);
}

namespace {

// The rows of a table in the branch's order: by value (written as a number) or by name.
std::vector<int> SortedRows(const clsTable& table, bool byValue, bool ascending, bool lastValue, std::vector<double>& values)
{
    const int n = table.pMaxName() + 1;
    values.resize(std::size_t(n));
    for (int r = 0; r < n; ++r)
        values[std::size_t(r)] = DetailTree::RowValue(table, r, lastValue);
    if (byValue)
        return MonitorRoutines::SortedOrder(values, ascending);
    QVector<QVariant> keys(n);
    for (int r = 0; r < n; ++r)
        keys[r] = table.Name(r);
    return MonitorRoutines::SortedOrder(keys, ascending);
}

} // namespace

std::vector<DetailTree::Node> DetailTree::CounterBranch(const Sources& src, QChar branch, bool byValue, bool ascending,
                                                        const QString& filter)
{
    std::vector<Node> out;
    const bool events = branch == QLatin1Char('e');
    const clsTable* table = events ? src.event : src.stat;
    if (!table)
        return out;
    std::vector<double> values;
    const std::vector<int> order = SortedRows(*table, byValue, ascending, src.lastValue, values);
    const char* prefix = events ? "e-" : "s-";
    const QStringMatcher match(filter, Qt::CaseSensitive);
    out.reserve(order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int r = order[n];
        const QString& name = table->Name(r);
        // A row without a name (a number the server does not use) is no counter.
        if (name.isEmpty() || (events && !src.classes.Enabled(src.classes.ClassOf(name))))
            continue;
        if (!filter.isEmpty() && match.indexIn(name) < 0)
            continue;
        out.push_back({prefix, int(n), name, values[std::size_t(r)], -1});
    }
    return out;
}

std::vector<DetailTree::Node> DetailTree::ClassBranch(const Sources& src, bool byValue, bool ascending)
{
    std::vector<Node> out;
    const WaitClasses& wc = src.classes;
    const int classes = wc.Count();
    std::vector<double> totals(std::size_t(qMax(0, classes)), 0);
    std::vector<double> values;
    std::vector<int> rows;
    std::vector<int> classOf;
    if (src.event) {
        rows = SortedRows(*src.event, byValue, ascending, src.lastValue, values);
        classOf.resize(values.size());
        for (int r = 0; r < int(values.size()); ++r) {
            const int c = wc.ClassOf(src.event->Name(r));
            classOf[std::size_t(r)] = c;
            if (c >= 0 && c < classes)
                totals[std::size_t(c)] += values[std::size_t(r)];
        }
    }
    QVector<QVariant> keys(qMax(0, classes));
    for (int i = 0; i < classes; ++i)
        keys[i] = byValue ? QVariant(totals[std::size_t(i)]) : QVariant(wc.names.value(i));
    std::vector<bool> shown(std::size_t(qMax(0, classes)), false);
    out.reserve(std::size_t(qMax(0, classes)) + rows.size());
    for (const int i : MonitorRoutines::SortedOrder(keys, ascending)) {
        if (!wc.Enabled(i) || wc.names.value(i) == QLatin1String("Using CPU"))
            continue;
        shown[std::size_t(i)] = true;
        out.push_back({"c-", i, wc.names.value(i), totals[std::size_t(i)], -1});
    }
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const int r = rows[n];
        const int c = classOf[std::size_t(r)];
        if (c < 0 || c >= classes || !shown[std::size_t(c)])
            continue;
        out.push_back({"ce", int(n), src.event->Name(r), values[std::size_t(r)], c});
    }
    return out;
}

std::vector<DetailTree::Node> DetailTree::FunctionBranch(const Sources& src)
{
    std::vector<Node> out;
    QVector<QVariant> keys;
    for (const QString& name : src.kpiNames)
        keys << name;
    for (const int i : MonitorRoutines::SortedOrder(keys, true)) {
        const QString& name = src.kpiNames.at(i);
        double v = src.kpiValue ? src.kpiValue(name) : KpiEngine::kInvalid;
        v = v == KpiEngine::kInvalid ? 0 : std::nearbyint(v * 100) / 100;
        out.push_back({"f-", i, name, v, -1});
    }
    return out;
}
