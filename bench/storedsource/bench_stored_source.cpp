// A package body of 20,000 lines shown on the stored-object panel's "Package Body" tab on the
// demo instance: the time until the editor holds the text, against fetching its ALL_SOURCE
// rows through the database layer alone.
#include "BenchSmoke.h"
#include "BenchCatalog.h"
#include "BenchHome.h"
#include "BenchTiming.h"
#include "controls/editor/rtCM.h"
#include "objects/PanelFetch.h"
#include "objects/StoredSource.h"
#include "objects/ucObjOther.h"
#include "ora/OraDatabase.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;

    // Stored through the engine the unit would first be checked line by line, which is not
    // what is measured here.
    const OraDatabasePtr db = BenchCatalog::PackageBody("BENCH_PKG", lines);
    if (!db)
        return 2;

    const PanelQuery q = StoredSource::SourceQuery("PACKAGE BODY", "DEMO", "BENCH_PKG");
    qint64 rows = 0;
    const auto fetch = [&] {
        BenchTiming::Bind(db, q.binds);
        rows = BenchTiming::ReadAll(db, q.sql, 3);
    };
    (void)BenchTiming::OnWorker(fetch); // warm

    constexpr int kRounds = 5;
    std::vector<qint64> layer, shownMs;
    int editorLines = 0;
    for (int round = 0; round < kRounds; ++round) {
        layer.push_back(BenchTiming::OnWorker(fetch));

        ucObjOther panel;
        panel.resize(900, 700);
        panel.show();
        panel.oraDatabase = db;
        panel.oraSession = db->Session();
        int kind = 5;
        panel.InitTab(kind);
        panel.sUser = "DEMO";
        panel.sObject = "BENCH_PKG";
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        panel.SelectTab("Package Body");
        QApplication::processEvents(); // the editor takes the text and paints
        shownMs.push_back(t.elapsed());
        editorLines = panel.rtbFrame ? int(panel.rtbFrame->Text().count(QLatin1Char('\n'))) : 0;
        std::printf("round %d: layer %lld ms, panel %lld ms\n", round + 1, layer.back(), shownMs.back());
    }
    // Where the panel's time goes, once.
    {
        QElapsedTimer t;
        t.start();
        WorkerThread worker;
        const PanelFetch f = PanelFetch::Run(worker, db, q);
        const qint64 fetched = t.restart();
        QVector<StoredSource::Row> src;
        for (const QStringList& r : f.rows)
            src.push_back({r.value(0).toInt(), r.value(1), r.value(2)});
        const QString text = StoredSource::Build(src, 5, "DEMO", "PACKAGE BODY", "BENCH_PKG");
        const qint64 built = t.restart();
        rtCM editor;
        editor.SetText(text);
        std::printf("parts: fetch %lld ms, text %lld ms, editor %lld ms\n", fetched, built, t.elapsed());
    }
    const qint64 layerMs = BenchTiming::Median(layer), panelMs = BenchTiming::Median(shownMs);
    std::printf("source rows fetched %lld, editor lines %d\n", rows, editorLines);
    std::printf("database layer alone: %lld ms (median)\n", layerMs);
    std::printf("body shown by the panel: %lld ms (median, %.2f times)\n", panelMs, layerMs ? double(panelMs) / layerMs : 0.0);
    const bool correct = rows == lines + 1 && editorLines >= lines;
    const bool fast = panelMs <= 2 * std::max<qint64>(layerMs, 1);
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
