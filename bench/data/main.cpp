// The result grid over 1,000,000 rows of 10 columns from the demo instance: time to the first
// rows shown, time to the last row (by Last, and by dragging the scroll bar through every
// block), and peak memory, beside the sqlite3 command-line tool printing the same rows to
// /dev/null.
//   bench_data_grid [rows] [--nocache]
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTable.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {
// Resident and peak resident size of this process in bytes, from /proc.
qint64 Status(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double Mb(qint64 bytes) { return bytes / 1048576.0; }
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 rows = 1000000;
    bool noCache = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--nocache")
            noCache = true;
        else
            rows = QByteArray(argv[i]).toLongLong();
    }
    BenchHome home;
    try {
        auto session = OraSession::Create();
        auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        BenchTable::Fill(*db, rows, QStringLiteral("'text ' || mod(i, 97)"), QStringLiteral("'abcdefghij'"));
        const QString sql = BenchTable::Select();

        // The same rows through the command-line tool; its output size is the raw data size.
        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        const QString file = EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO"));
        double cliTime = -1;
        qint64 raw = -1;
        if (!cli.isEmpty()) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer t;
            t.start();
            p.start(cli, {file, sql});
            p.waitForFinished(-1);
            cliTime = t.elapsed() / 1000.0;
            QProcess count;
            count.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"%1\" \"%2\" \"%3\" | wc -c").arg(cli, file, sql)});
            count.waitForFinished(-1);
            raw = count.readAllStandardOutput().trimmed().toLongLong();
        }

        const qint64 base = Status("VmRSS:");
        ResetPeak();

        // The grid's own way to the last row: Last, straight after the first rows are shown.
        double first = 0, toLast = 0;
        qint64 lastShown = 0;
        {
            ucEditFlex grid;
            grid.resize(1000, 700);
            grid.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly | (noCache ? OraDyn::NoCache : 0));
            grid.SetDynaset(dyn, db, session);
            grid.Refresh();
            grid.GetFlex()->viewport()->repaint();
            first = t.elapsed() / 1000.0;
            t.restart();
            grid.LastRec();
            grid.GetFlex()->viewport()->repaint();
            toLast = t.elapsed() / 1000.0;
            lastShown = grid.GetFlex()->TextMatrix(grid.GetFlex()->Row(), 0).toLongLong();
            grid.Reset();
        }
        const qint64 peakLast = Status("VmHWM:") - base;

        ucEditFlex grid;
        grid.resize(1000, 700);
        grid.show();
        QApplication::processEvents();
        const qint64 before = Status("VmRSS:");
        ResetPeak();
        auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly | (noCache ? OraDyn::NoCache : 0));
        grid.SetDynaset(dyn, db, session);
        grid.Refresh();

        // Scroll as a user dragging the bar to its end again and again, so that every block
        // of rows is loaded into the grid. The screen shows a frame at most every 16 ms, as a
        // 60 Hz display does; each frame paints what changed.
        QElapsedTimer t;
        t.start();
        FlexGrid* flex = grid.GetFlex();
        qint64 scrolls = 0, frames = 0, inFrames = 0;
        QElapsedTimer frame, painting;
        frame.start();
        while (!dyn->IsEOF()) {
            flex->setTopRow(flex->Rows());
            ++scrolls;
            if (frame.elapsed() >= 16) {
                painting.start();
                QApplication::processEvents();
                inFrames += painting.nsecsElapsed();
                ++frames;
                frame.restart();
            }
        }
        QApplication::processEvents();
        const double scroll = t.elapsed() / 1000.0;
        const qint64 loaded = grid.GetFlex()->Rows() - 1;
        const qint64 peak = Status("VmHWM:");

        auto ratio = [&](double v) { return cliTime > 0 ? v / cliTime : -1.0; };
        // Without sqlite3 to compare with, a ratio is not known and no target is judged.
        auto holds = [](double v, double target) { return v < 0 ? "not known" : BenchVerdict::Of(v <= target); };
        auto met = [](double v, double target) { return v < 0 || v <= target; };
        bool fast = first < 0.2 && met(ratio(toLast), 2) && met(ratio(scroll), 2.0);
        std::printf("dynaset %s\n", noCache ? "without cache" : "with cache");
        std::printf("first rows shown:     %.3f s (target under 0.2 s: %s)\n", first, BenchVerdict::Of(first < 0.2));
        std::printf("Last to row %lld:   %.3f s, ratio to sqlite3 %.2f (target at most 2: %s); peak memory %.1f MB\n",
                    static_cast<long long>(lastShown), toLast, ratio(toLast), holds(ratio(toLast), 2), Mb(peakLast));
        std::printf("dragging through every block: %lld rows loaded in %lld scroll steps, %.3f s, ratio to sqlite3 %.2f"
                    " (target at most 2.0: %s; %lld frames shown, %.3f s of it painting them)\n",
                    static_cast<long long>(loaded), static_cast<long long>(scrolls), scroll, ratio(scroll),
                    holds(ratio(scroll), 2.0), static_cast<long long>(frames), inFrames / 1e9);
        if (cliTime >= 0)
            std::printf("sqlite3 to null:      %.3f s\n", cliTime);
        std::printf("grid cell store:      %.1f MB\n", Mb(qint64(grid.GetFlex()->Store().MemoryBytes())));
        std::printf("peak memory:          %.1f MB above %.1f MB before the query\n", Mb(peak - before), Mb(before));
        if (raw > 0) {
            const bool small = double(peak - before) / raw < 3;
            fast = fast && small;
            std::printf("raw data (sqlite3 output): %.1f MB; peak growth / raw %.2f with every row in the grid, %.2f"
                        " after Last (target under 3: %s)\n",
                        Mb(raw), double(peak - before) / raw, double(peakLast) / raw, BenchVerdict::Of(small));
        }
        return BenchSmoke::Exit(true, fast);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
