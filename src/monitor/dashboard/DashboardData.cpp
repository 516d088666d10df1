#include "monitor/dashboard/DashboardData.h"

#include "monitor/counters/clsTable.h"
#include "monitor/dashboard/WaitClasses.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/MonitorRoutines.h"

#include <cmath>
#include <functional>

const char* const DashboardData::kGaugeTitles[kBuiltInGauges] = {"Data Buffer Hit", "Library Cache Hit", "Data Dictionary Hit",
                                                                  "Latch Hit",       "Soft Parse",        "Memory Sort"};

namespace {

bool Readable(const clsTable* t, int column)
{
    return t && t->isLoaded() && column >= 0 && column <= t->pMaxCol() && t->IsValid(column);
}

int Column(const clsTable* t, int column) { return column < 0 && t ? t->pE() : column; }

// (1 - part / whole) x 100, or 100 when there is nothing to divide by.
double Hit(double part, double whole) { return whole == 0 ? 100 : (1 - part / whole) * 100; }

using Point = std::function<std::optional<double>(int series, int column)>;

// One point per valid sample column of the statistics table, oldest first. A series that has
// no value at a column repeats its point before.
DashboardData::Walk WalkColumns(const DashboardData::Tables& t, int series, const Point& point)
{
    DashboardData::Walk w;
    w.missing.assign(std::size_t(series), true);
    if (!t.stat || !t.stat->isLoaded())
        return w;
    w.values = ChartMatrix(series, t.stat->pMaxCol() + 1);
    std::vector<double> last(std::size_t(series), 0.0);
    clsTable& stat = const_cast<clsTable&>(*t.stat);
    stat.ResetCounter();
    int n = 0;
    do {
        stat.NextCounter();
        const int c = stat.GetCounter();
        if (!stat.IsValid(c))
            continue;
        for (int s = 0; s < series; ++s) {
            if (const std::optional<double> v = point(s, c)) {
                last[std::size_t(s)] = *v;
                w.missing[std::size_t(s)] = false;
            }
            w.values.Set(s, n, last[std::size_t(s)]);
        }
        w.times << stat.GetColumnValue(c);
        ++n;
    } while (!stat.LastOfCounter() && n <= stat.pMaxCol());
    w.points = n;
    return w;
}

std::optional<double> Value(const clsTable* t, int row, int column, int index, bool pDeta)
{
    if (!Readable(t, column) || row < 0 || row > t->pMaxName())
        return std::nullopt;
    return t->GetValueD(row, column, index, pDeta);
}

std::optional<double> Stat(const DashboardData::Tables& t, const char* name, int column, bool pDeta)
{
    if (!t.stat)
        return std::nullopt;
    return Value(t.stat, t.stat->GetIdxByName(QString::fromLatin1(name)), column, 0, pDeta);
}

// The class sums of one event column, the CPU class starting from the CPU used.
void AddClasses(const DashboardData::Tables& t, const WaitClasses& w, int eventColumn, int statColumn, bool eventDeta,
                bool cpuDeta, std::vector<double>& sums)
{
    sums.assign(std::size_t(w.Count()), 0.0);
    if (w.Count() == 0)
        return;
    if (const std::optional<double> cpu = Stat(t, "CPU used by this session", statColumn, cpuDeta))
        sums[std::size_t(w.CpuClass())] = *cpu;
    if (!Readable(t.event, eventColumn))
        return;
    for (int r = 0; r <= t.event->pMaxName(); ++r) {
        const int cls = w.ClassOf(t.event->GetName(r));
        if (cls >= 0)
            sums[std::size_t(cls)] += t.event->GetValueD(r, eventColumn, 0, eventDeta);
    }
}

} // namespace

DashboardData::Tables DashboardData::Tables::FromGlobals()
{
    return {gStatTable.get(),      gEventTable.get(), gSessionCountTable.get(), gRowCacheTable.get(),
            gLibReloadTable.get(), gLatchTable.get(), gFileTotalTable.get()};
}

std::optional<double> DashboardData::BuiltIn(int slot, const Tables& t, int column, bool pDeta)
{
    auto pair = [&](const clsTable* table) -> std::optional<std::pair<double, double>> {
        const int c = Column(table, column);
        const std::optional<double> a = Value(table, 0, c, 0, pDeta), b = Value(table, 0, c, 1, pDeta);
        if (!a || !b)
            return std::nullopt;
        return std::make_pair(*a, *b);
    };
    const int c = Column(t.stat, column);
    switch (slot) {
    case 0: {
        const auto p = Stat(t, "physical reads", c, pDeta), d = Stat(t, "db block gets", c, pDeta),
                   g = Stat(t, "consistent gets", c, pDeta);
        if (!p || !d || !g)
            return std::nullopt;
        return Hit(*p, *d + *g);
    }
    case 1:
    case 2:
    case 3: {
        const auto v = pair(slot == 1 ? t.libReload : slot == 2 ? t.rowCache : t.latch);
        if (!v)
            return std::nullopt;
        return Hit(v->first, v->second + v->first);
    }
    case 4: {
        const auto h = Stat(t, "parse count (hard)", c, pDeta), n = Stat(t, "parse count (total)", c, pDeta);
        if (!h || !n)
            return std::nullopt;
        return Hit(*h, *n);
    }
    case 5: {
        const auto k = Stat(t, "sorts (disk)", c, pDeta), m = Stat(t, "sorts (memory)", c, pDeta);
        if (!k || !m)
            return std::nullopt;
        return *k + *m == 0 ? 100 : *m / (*k + *m) * 100;
    }
    }
    return std::nullopt;
}

DashboardData::Walk DashboardData::HitRatios(const Tables& t)
{
    return WalkColumns(t, kBuiltInGauges, [&t](int s, int c) -> std::optional<double> {
        const std::optional<double> v = BuiltIn(s, t, c, true);
        if (!v)
            return v;
        return *v < 0 ? 0 : *v;
    });
}

DashboardData::Walk DashboardData::FileIO(const Tables& t)
{
    return WalkColumns(t, 2, [&t](int s, int c) { return Value(t.fileTotal, 0, c, s, true); });
}

DashboardData::Walk DashboardData::Sessions(const Tables& t)
{
    return WalkColumns(t, 3, [&t](int s, int c) { return Value(t.sessionCount, 0, c, s, false); });
}

DashboardData::Walk DashboardData::Executions(const Tables& t)
{
    return WalkColumns(t, 1, [&t](int, int c) { return Stat(t, "execute count", c, true); });
}

DashboardData::Walk DashboardData::InOracleTime(const Tables& t, const WaitClasses& w, bool pDeta)
{
    std::vector<double> sums;
    int sumsColumn = -1;
    return WalkColumns(t, w.Count(), [&](int s, int c) -> std::optional<double> {
        if (!Readable(t.event, c))
            return std::nullopt;
        if (sumsColumn != c) {
            AddClasses(t, w, c, c, pDeta, true, sums);
            sumsColumn = c;
        }
        return sums[std::size_t(s)];
    });
}

ChartMatrix DashboardData::WaitClassPie(const Tables& t, const WaitClasses& w)
{
    ChartMatrix out(qMax(0, w.Count()), 2);
    if (!t.event || !t.stat)
        return out;
    std::vector<double> sums;
    for (int col = 0; col < 2; ++col) {
        const bool pDeta = col == 1;
        AddClasses(t, w, t.event->pE(), t.stat->pE(), pDeta, pDeta, sums);
        for (int i = 0; i < w.Count(); ++i)
            out.Set(i, col, sums[std::size_t(i)]);
    }
    return out;
}

std::vector<DashboardData::Entry> DashboardData::TopEvents(const Tables& t, const WaitClasses& w, bool pDeta, int tabTag)
{
    std::vector<Entry> out;
    if (!t.event || !Readable(t.event, t.event->pE()))
        return out;
    const int c = t.event->pE();
    QVector<QVariant> names, values;
    for (int r = 0; r <= t.event->pMaxName(); ++r) {
        names << t.event->GetName(r);
        values << t.event->GetValueD(r, c, 0, pDeta);
    }
    const QString cpuName = QStringLiteral("CPU used by this session");
    names << cpuName;
    values << Stat(t, "CPU used by this session", c, pDeta).value_or(0);
    MonitorRoutines::SortNamesByValue(names, values, int(names.size()), false);
    const int cpuClass = w.CpuClass();
    for (int i = 0; i < names.size() && out.size() < 20; ++i) {
        const double v = values.at(i).toDouble();
        if (!(v > 0))
            continue;
        const QString name = names.at(i).toString();
        const int cls = name == cpuName && w.Count() > 0 ? cpuClass : w.ClassOf(name);
        if (cls < 0 || !w.Enabled(cls) || (tabTag != -1 && tabTag != cls))
            continue;
        out.push_back({name, std::nearbyint(v)});
    }
    return out;
}
