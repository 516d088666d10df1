// The monitor's refresh on the demo instance, as the refresh button runs it: the seven load
// queries on the window's worker while its event loop goes on, then the seven tables
// written. Beside it the same seven statements back to back through the database layer,
// every value read, on a worker thread of their own as the refresh runs them (and, for
// reference, on the main thread). Target: the refresh within 1.1 times the bare statements.
//
//   bench_refresh_cycle [refreshes per round]     (default 40)
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "BenchVerdict.h"

#include "companion/CompanionCommandLine.h"
#include "monitor/counters/clsTable.h"
#include "monitor/shell/CounterTables.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/RefreshCycle.h"
#include "monitor/shell/frmPerfMain.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A message box means the run went wrong: it is printed and counted, never waited on.
class CountingDialogs : public Dialogs {
public:
    int shown = 0;
    int MsgBox(const QString& text, int, const QString&, QWidget*) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return Mb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString&, bool* ok, QWidget*) override
    {
        if (ok)
            *ok = false;
        return QString();
    }
    QString OpenFileName(const QString&, const QString&, const QString&, int*, QWidget*) override { return QString(); }
    QStringList OpenFileNames(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&, int*, QWidget*) override { return QString(); }
    QString FolderName(const QString&, const QString&, QWidget*) override { return QString(); }
    bool ColorDialog(qint64&, QWidget*) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    ProgramFolder::Seed();
    CountingDialogs dialogs;
    Dialogs::Set(&dialogs);

    FILE* password = std::tmpfile();
    std::fputs("manager\n", password);
    std::rewind(password);
    const CompanionCommandLine line = CompanionCommandLine::Read({QStringLiteral("SYSTEM"), QStringLiteral("DEMO")}, password);
    std::fclose(password);
    bool correct = true;
    double cycleMs = 0, bareMs = 0, hereMs = 0;
    {
        frmPerfMain w;
        if (!w.Load(line))
            return 1;
        const QStringList queries = RefreshCycle::Queries(CounterTables::Sampled());
        const OraDatabasePtr db = gPerfDatabase;
        double sink = 0;
        auto bare = [&] {
            for (const QString& q : queries) {
                OraDynasetPtr dyn = db->CreateDynaset(q, 4);
                while (!dyn->IsEOF()) {
                    for (int c = 0; c < dyn->Fields().Count(); ++c)
                        sink += dyn->Fields()[c].Value().ToString().size();
                    dyn->MoveNext();
                }
            }
        };
        for (int i = 0; i < 3; ++i) {
            w.RefreshCounters();
            bare();
        }
        const int before = gStatTable->pE();
        WorkerThread worker;
        std::vector<qint64> cycles, bares, heres; // nanoseconds per refresh
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer t;
            t.start();
            for (int n = 0; n < refreshes; ++n)
                w.RefreshCounters();
            cycles.push_back(t.nsecsElapsed() / refreshes);
            t.restart();
            for (int n = 0; n < refreshes; ++n)
                worker.Run(bare);
            bares.push_back(t.nsecsElapsed() / refreshes);
            t.restart();
            for (int n = 0; n < refreshes; ++n)
                bare();
            heres.push_back(t.nsecsElapsed() / refreshes);
        }
        cycleMs = BenchTiming::Median(cycles) / 1e6;
        bareMs = BenchTiming::Median(bares) / 1e6;
        hereMs = BenchTiming::Median(heres) / 1e6;
        // Every refresh took a column of every table, and none failed.
        const int taken = (gStatTable->pE() - before + 61 * 100) % 61;
        correct = dialogs.shown == 0 && taken == (5 * refreshes) % 61 && gStatTable->isLoaded() &&
                  gStatTable->IsValid(gStatTable->pE());
        std::printf("refresh cycle on the demo instance, %d refreshes a round (median of 5; checksum %.0f)\n", refreshes, sink);
    }
    const double ratio = cycleMs / bareMs;
    std::printf("  refresh: worker, then seven tables   %8.2f ms per cycle\n", cycleMs);
    std::printf("  bare: seven statements through ora/  %8.2f ms per cycle on a worker\n", bareMs);
    std::printf("                                       %8.2f ms per cycle on the main thread\n", hereMs);
    std::printf("  ratio %.2f (target 1.10 or less: %s)%s\n", ratio, BenchVerdict::Of(ratio <= 1.1), correct ? "" : "  RESULTS WRONG");
    return BenchSmoke::Exit(correct, ratio <= 1.1);
}
