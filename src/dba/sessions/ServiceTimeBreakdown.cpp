#include "dba/sessions/ServiceTimeBreakdown.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"

#include <algorithm>
#include <cmath>

namespace {

// The class index of an event known to the program's event table, -1 otherwise.
int ClassOfEvent(const QString& name)
{
    const int at = FindSortedText(gEventNames, gEventCount, name);
    if (at < 0)
        return -1;
    bool ok = false;
    const int cls = gEventClassIdx.value(at).toInt(&ok);
    return ok ? cls : -1;
}

double CpuOf(const clsMyTable& stats, qint32 row, bool last)
{
    // A history without the statistic (no session loaded yet) reads as none.
    return stats.ColumnIndexByKey(QString::fromLatin1(ServiceTimeBreakdown::kCpuStatistic)) > 0
               ? stats.CellValue(row, QString::fromLatin1(ServiceTimeBreakdown::kCpuStatistic), last)
               : 0;
}

} // namespace

int ServiceTimeBreakdown::ClassIndex(const QString& name)
{
    for (int j = 0; j <= gMaxWaitClass && j < kWaitClassSlots; ++j)
        if (gWaitClassNames[j] == name)
            return j;
    return -1;
}

ServiceTimeBreakdown::Pies ServiceTimeBreakdown::Pie(const clsMyTable& stats, const clsMyTable& events, qint32 row)
{
    Pies p;
    p.series = {QStringLiteral("Total(ms)"), QStringLiteral("Last(ms)")};
    const int maxClass = std::min(gMaxWaitClass, kWaitClassSlots - 1);
    QVector<int> slot(maxClass + 1, -1);
    const int cpu = ClassIndex(QStringLiteral("Using CPU"));
    const int idle = ClassIndex(QStringLiteral("Idle"));
    if (cpu >= 0) {
        slot[cpu] = 0;
        p.slices << gWaitClassNames[cpu];
    }
    for (int j = 0; j <= maxClass; ++j)
        if (j != cpu && j != idle) {
            slot[j] = p.slices.size();
            p.slices << gWaitClassNames[j];
        }
    p.values = QVector<QVector<double>>(2, QVector<double>(p.slices.size(), 0));
    for (int s = 0; s < 2; ++s) {
        const bool last = s == 1;
        if (cpu >= 0)
            p.values[s][0] = CpuOf(stats, row, last);
        for (qint32 c = 1; c <= events.Columns(); ++c) {
            const double v = events.CellValue(row, c, last);
            if (v <= 0)
                continue;
            const int cls = ClassOfEvent(events.ColumnKey(c));
            if (cls < 0 || cls > maxClass || cls == idle || slot[cls] < 0)
                continue;
            p.values[s][slot[cls]] += v;
        }
    }
    return p;
}

ServiceTimeBreakdown::TopEvents ServiceTimeBreakdown::Top(const clsMyTable& stats, const clsMyTable& events, qint32 row,
                                                          bool last, int classTag)
{
    TopEvents t;
    for (qint32 c = 1; c <= events.Columns(); ++c) {
        const double v = events.CellValue(row, c, last);
        if (v <= 0)
            continue;
        const QString name = events.ColumnKey(c);
        const int cls = ClassOfEvent(name);
        if (cls < 0 || cls >= kWaitClassSlots || gWaitClassEnabled[cls] != QLatin1String("1"))
            continue;
        if (classTag != -1 && classTag != cls)
            continue;
        t.rows.append({name, v});
        t.total += v;
    }
    const int cpu = ClassIndex(QStringLiteral("Using CPU"));
    if (classTag == -1 || (cpu >= 0 && classTag == cpu)) {
        const double v = CpuOf(stats, row, last);
        t.rows.append({QString::fromLatin1(kCpuStatistic), v});
        t.total += v;
    }
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const Event& a, const Event& b) { return a.time > b.time; });
    return t;
}

QVector<QPair<QString, int>> ServiceTimeBreakdown::Tabs()
{
    QVector<QPair<QString, int>> out{{QStringLiteral("All"), -1}};
    for (int j = 0; j <= gMaxWaitClass && j < kWaitClassSlots; ++j)
        if (gWaitClassEnabled[j] == QLatin1String("1"))
            out.append({gWaitClassNames[j], j});
    return out;
}

int ServiceTimeBreakdown::BarWidth(double time, double total, int cellWidth)
{
    if (total <= 0)
        return 0;
    return int(std::nearbyint(time / total * cellWidth));
}
