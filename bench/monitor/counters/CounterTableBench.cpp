// A refresh of the statistics table as the monitor takes it: 2,000 statistic rows loaded
// into a full ring of 61 columns and every row's rate read back. Beside it the same values
// copied into a bare std::vector<double> and subtracted from the sample before, which is
// what the work itself costs. Target: the table within 2 times the bare copy.
//
//   bench_counter_table [refreshes]     (default 20000)
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kRows = 2000;
constexpr int kVariants = 8; // samples cycled through, so no refresh repeats the one before

std::vector<CounterRows> Samples()
{
    std::vector<CounterRows> out(kVariants);
    for (int v = 0; v < kVariants; ++v) {
        out[std::size_t(v)].SetValueCount(1);
        for (int i = 0; i < kRows; ++i)
            out[std::size_t(v)].Add(QString::number(i), {std::floor(1e6 * (i + 1) + v * 977.0 * (i % 13))});
    }
    return out;
}

double PerRefreshMicros(qint64 ns, int refreshes) { return ns / 1000.0 / refreshes; }
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const std::vector<CounterRows> samples = Samples();
    const QVariant now(QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0)));

    clsTable table;
    table.SetMax(kRows - 1, 60);
    for (int i = 0; i < 61; ++i)
        table.LoadRec(samples[std::size_t(i % kVariants)], now);
    std::vector<double> previous(kRows, 0.0), current(kRows, 0.0);
    double sink = 0;

    // Rounds of each side in turn, the fastest round of each counted, so that a round slowed
    // by other work on the machine does not decide.
    qint64 bestTable = -1, bestBare = -1;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int n = 0; n < refreshes; ++n) {
            const CounterRows& rows = samples[std::size_t(n % kVariants)];
            if (!table.LoadRec(rows, now).isEmpty())
                return 1;
            const int column = table.pE();
            for (int r = 0; r < kRows; ++r)
                sink += table.GetValueD(r, column, 0, true);
        }
        const qint64 tableNs = t.nsecsElapsed();
        t.restart();
        for (int n = 0; n < refreshes; ++n) {
            const CounterRows& rows = samples[std::size_t(n % kVariants)];
            for (int r = 0; r < kRows; ++r)
                current[std::size_t(r)] = rows.Value(r, 0);
            for (int r = 0; r < kRows; ++r) {
                const double d = current[std::size_t(r)] - previous[std::size_t(r)];
                sink += d < 0 ? 0 : d;
            }
            previous.swap(current);
        }
        const qint64 bareNs = t.nsecsElapsed();
        bestTable = bestTable < 0 ? tableNs : std::min(bestTable, tableNs);
        bestBare = bestBare < 0 ? bareNs : std::min(bestBare, bareNs);
    }
    const double tableUs = PerRefreshMicros(bestTable, refreshes);
    const double bareUs = PerRefreshMicros(bestBare, refreshes);
    std::printf("counter table: %d rows, ring of 61 columns, %d refreshes (best of %d rounds; checksum %.0f)\n", kRows,
                refreshes, rounds, sink);
    std::printf("  table: LoadRec and every rate   %8.2f us per refresh\n", tableUs);
    std::printf("  bare:  copy and subtract        %8.2f us per refresh\n", bareUs);
    const double ratio = tableUs / bareUs;
    std::printf("  ratio %.2f (target 2.00 or less: %s)\n", ratio, BenchVerdict::Of(ratio <= 2));
    return BenchSmoke::Exit(true, ratio <= 2);
}
