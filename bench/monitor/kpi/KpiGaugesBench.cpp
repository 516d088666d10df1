// The dashboard's user gauges at one refresh: nine KPI functions of four terms each, every
// one evaluated twice (the last interval and the total) through GetKPIValue over full
// counter tables of 61 samples, with "function.xml" looked at once a refresh, as the
// dashboard does, and parsed once while it stays unchanged. Beside it the same sums and
// ratios written directly over the tables, names looked up the same way. Target: the engine
// within 3 times. For reference, the engine with the file looked at for every evaluation.
//
//   bench_kpi_gauges [refreshes]     (default 20000)
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiFunctionFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kStats = 600, kEvents = 900, kGauges = 9;

QString StatName(int i) { return QStringLiteral("statistic number %1").arg(i); }
QString EventName(int i) { return QStringLiteral("wait event number %1").arg(i); }

// Gauge g: A = two statistics, B = a statistic and an event; type 0 or 1.
struct Terms {
    QString a1, a2, b1, b2;
};
Terms TermsOf(int g) { return {StatName(7 * g + 1), StatName(7 * g + 2), StatName(7 * g + 3), EventName(11 * g + 5)}; }

QByteArray FunctionFile()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FUNCTIONS>";
    for (int g = 0; g < kGauges; ++g) {
        const Terms t = TermsOf(g);
        out += QStringLiteral("<FUNCTION NAME=\"Gauge %1\" TYPE=\"%2\" UOM=\"%\"><DESC>gauge</DESC>"
                              "<VALUE PAR=\"A\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"%3\"/>"
                              "<VALUE PAR=\"A\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"%4\"/>"
                              "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"%5\"/>"
                              "<VALUE PAR=\"B\" TYPE=\"EVENT\" OPER=\"+\" NAME=\"%6\"/></FUNCTION>")
                   .arg(g)
                   .arg(g % 2)
                   .arg(t.a1, t.a2, t.b1, t.b2)
                   .toUtf8();
    }
    return out + "</FUNCTIONS>\n";
}

void Fill(clsTable& t, int rows, QString (*name)(int), int variant)
{
    CounterRows r;
    r.SetValueCount(1);
    for (int i = 1; i <= rows; ++i)
        r.Add(name(i), {std::floor(1e5 * i + variant * 977.0 * (i % 13 + 1))});
    t.LoadRec(r, QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0)));
}

void Build(clsTable& t, int rows, QString (*name)(int))
{
    QStringList names{QString()};
    for (int i = 1; i <= rows; ++i)
        names << name(i);
    t.InitTable2(rows, names, 60);
    for (int v = 0; v < 61; ++v)
        Fill(t, rows, name, v);
}

double Direct(const clsTable& stat, const clsTable& event, const Terms& t, int type, bool pDeta)
{
    auto read = [pDeta](const clsTable& table, const QString& name) {
        const int row = table.GetIdxByName(name);
        return row < 0 ? 0.0 : table.GetValueD(row, table.pE(), 0, pDeta);
    };
    const double a = read(stat, t.a1) + read(stat, t.a2);
    const double b = read(stat, t.b1) + read(event, t.b2);
    if (b == 0)
        return KpiEngine::kInvalid;
    return type == 0 ? (1 - a / b) * 100 : a / b * 100;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("function.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(FunctionFile()) < 0)
        return 1;
    f.close();
    clsTable stat, event;
    Build(stat, kStats, StatName);
    Build(event, kEvents, EventName);
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &stat, &event);
    QStringList names;
    std::vector<Terms> terms;
    for (int g = 0; g < kGauges; ++g) {
        names << QStringLiteral("Gauge %1").arg(g);
        terms.push_back(TermsOf(g));
    }
    // Both sides must agree before either is timed.
    for (int g = 0; g < kGauges; ++g)
        for (bool d : {true, false})
            if (engine.GetKPIValue(names[g], d) != Direct(stat, event, terms[std::size_t(g)], g % 2, d)) {
                std::printf("gauge %d differs\n", g);
                return 1;
            }

    double sink = 0;
    qint64 bestEngine = -1, bestDirect = -1, bestEach = -1;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int n = 0; n < refreshes; ++n) {
            const KpiFunctionFile::Look look(file);
            for (int g = 0; g < kGauges; ++g)
                sink += engine.GetKPIValue(names[g], true) + engine.GetKPIValue(names[g], false);
        }
        const qint64 engineNs = t.nsecsElapsed();
        t.restart();
        for (int n = 0; n < refreshes; ++n)
            for (int g = 0; g < kGauges; ++g)
                sink += engine.GetKPIValue(names[g], true) + engine.GetKPIValue(names[g], false);
        const qint64 eachNs = t.nsecsElapsed();
        bestEach = bestEach < 0 ? eachNs : std::min(bestEach, eachNs);
        t.restart();
        for (int n = 0; n < refreshes; ++n)
            for (int g = 0; g < kGauges; ++g)
                sink += Direct(stat, event, terms[std::size_t(g)], g % 2, true) +
                        Direct(stat, event, terms[std::size_t(g)], g % 2, false);
        const qint64 directNs = t.nsecsElapsed();
        bestEngine = bestEngine < 0 ? engineNs : std::min(bestEngine, engineNs);
        bestDirect = bestDirect < 0 ? directNs : std::min(bestDirect, directNs);
    }
    const double engineUs = bestEngine / 1000.0 / refreshes, directUs = bestDirect / 1000.0 / refreshes;
    const double eachUs = bestEach / 1000.0 / refreshes;
    std::printf("KPI gauges: %d user gauges, 2 evaluations each, tables of %d statistics and %d events, 61 samples,"
                " %d refreshes (best of %d rounds; checksum %.0f)\n",
                kGauges, kStats, kEvents, refreshes, rounds, sink);
    std::printf("  engine: GetKPIValue, file looked at once       %8.2f us per refresh\n", engineUs);
    std::printf("  direct: the same arithmetic over the tables    %8.2f us per refresh\n", directUs);
    const double ratio = engineUs / directUs;
    std::printf("  ratio %.2f (target 3.00 or less: %s)\n", ratio, BenchVerdict::Of(ratio <= 3));
    std::printf("  engine, file looked at for every evaluation    %8.2f us per refresh (%.2f times, no target)\n", eachUs,
                eachUs / directUs);
    return BenchSmoke::Exit(true, ratio <= 3);
}
