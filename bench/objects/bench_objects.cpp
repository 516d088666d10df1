// 50,000 sequences listed by the object browser panel on the demo instance: the time until
// the list is first shown, against the same query fetched through the database layer alone,
// and the longest the event loop went without running meanwhile.
#include "BenchSmoke.h"
#include "BenchCatalog.h"
#include "BenchHome.h"
#include "BenchTiming.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectListQuery.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;

    // Made one statement at a time the sequences would cost minutes of catalogue commits.
    const OraDatabasePtr db = BenchCatalog::Sequences("BENCH_SEQ_", count);
    if (!db)
        return 2;

    // The database layer alone.
    ObjectListQuery::Request r;
    r.kind = 8;
    r.majorVersion = 19;
    r.schema = "DEMO";
    const ObjectListQuery q = ObjectListQuery::Compose(r);
    BenchTiming::Bind(db, q.binds);
    qint64 rows = 0;
    const auto fetch = [&] { rows = BenchTiming::ReadAll(db, q.sql, 4); };
    fetch(); // both measurements start from warm files

    // Each round times the layer alone and then a new panel's first listing of the kind.
    int shown = 0;
    const BenchTiming::Medians m = BenchTiming::Rounds("panel", fetch, [&](qint64& stall) {
        // The panel, with a timer measuring how long the event loop goes without running.
        ucObjFm panel;
        panel.resize(320, 700);
        panel.show();
        panel.oraDatabase = db;
        panel.oraSession = db->Session();
        panel.username = "DEMO";
        QApplication::processEvents();
        const qint64 ms = BenchTiming::WithStall(
            [&] {
                panel.InitObjects(8);
                QApplication::processEvents(); // the view takes the rows and paints
            },
            stall);
        shown = panel.Model()->rowCount();
        return ms;
    });
    const qint64 layerMs = m.layer, panelMs = m.shown, stallMs = m.stall;
    std::printf("rows fetched %lld, rows shown %d\n", rows, shown);
    std::printf("database layer alone: %lld ms (median)\n", layerMs);
    std::printf("list shown by the panel: %lld ms (median, %.2f times)\n", panelMs,
                layerMs ? double(panelMs) / layerMs : 0.0);
    std::printf("longest event-loop stall: %lld ms (median of the rounds' longest)\n", stallMs);
    const bool correct = shown == rows && rows > count;
    const bool fast = panelMs <= 1.5 * layerMs && stallMs <= 100;
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
