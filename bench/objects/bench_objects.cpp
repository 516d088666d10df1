// 50,000 sequences listed by the object browser panel on the demo instance: the time until
// the list is first shown, against the same query fetched through the database layer alone,
// and the longest the event loop went without running meanwhile.
#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectListQuery.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraValue.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    qputenv("TVK_REGISTRY", (home.path() + "/registry.ini").toUtf8());
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;

    // The instance exists once a session has opened it. The sequences go straight into its
    // catalogue in one transaction: made one statement at a time they would cost minutes of
    // catalogue commits before anything is measured.
    (void)OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    {
        sqlite3* cat = nullptr;
        if (sqlite3_open(EmbeddedInstance::Get().CatalogFile().toUtf8().constData(), &cat) != SQLITE_OK)
            return 2;
        sqlite3_busy_timeout(cat, 10000);
        sqlite3_exec(cat, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* seq = nullptr;
        sqlite3_stmt* obj = nullptr;
        sqlite3_prepare_v2(cat, "INSERT INTO sequences VALUES ('DEMO', ?1, 1, 999999999999, 1, 'N', 0)", -1, &seq, nullptr);
        sqlite3_prepare_v2(cat, "INSERT INTO objects VALUES ('DEMO', ?1, 'SEQUENCE', 'VALID', datetime('now','localtime'))",
                           -1, &obj, nullptr);
        for (int i = 1; i <= count; ++i) {
            const QByteArray name = "BENCH_SEQ_" + QByteArray::number(i);
            for (sqlite3_stmt* st : {seq, obj}) {
                sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(seq);
        sqlite3_finalize(obj);
        if (sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 2;
        sqlite3_close(cat);
    }
    // A session opened now sees them, as after any other commit of the catalogue.
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");

    // The database layer alone.
    ObjectListQuery::Request r;
    r.kind = 8;
    r.majorVersion = 19;
    r.schema = "DEMO";
    const ObjectListQuery q = ObjectListQuery::Compose(r);
    for (const auto& b : q.binds)
        RebindParameter(db, b.first, OraValue(b.second), 1);
    qint64 rows = 0;
    const auto fetch = [&] {
        rows = 0;
        auto dyn = db->CreateDynaset(q.sql, 0);
        while (!dyn->IsEOF()) {
            for (int c = 0; c < 4; ++c)
                (void)GetFieldText(*dyn, c);
            ++rows;
            dyn->MoveNext();
        }
    };
    fetch(); // both measurements start from warm files

    // Five rounds, each timing the layer alone and then a new panel's first listing of the
    // kind; the medians count, so that one round slowed by other work on the machine does not
    // decide. The panel runs its query on a worker thread, and the layer alone runs there
    // too, so both pay the same for a thread's fresh memory.
    constexpr int kRounds = 5;
    std::vector<qint64> layer, shownMs, stalls;
    int shown = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        WorkerThread worker;
        worker.Run(fetch);
        layer.push_back(t.elapsed());

        // The panel, with a timer measuring how long the event loop goes without running.
        ucObjFm panel;
        panel.resize(320, 700);
        panel.show();
        panel.oraDatabase = db;
        panel.oraSession = db->Session();
        panel.username = "DEMO";
        QApplication::processEvents();
        qint64 maxGap = 0;
        QElapsedTimer gap;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, gap.restart());
        });
        gap.start();
        tick.start();
        t.restart();
        panel.InitObjects(8);
        QApplication::processEvents(); // the view takes the rows and paints
        shownMs.push_back(t.elapsed());
        stalls.push_back(std::max(maxGap, gap.elapsed()));
        tick.stop();
        shown = panel.Model()->rowCount();
        std::printf("round %d: layer %lld ms, panel %lld ms, stall %lld ms\n", round + 1, layer.back(), shownMs.back(),
                    stalls.back());
    }
    const auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const qint64 layerMs = median(layer), panelMs = median(shownMs), stallMs = median(stalls);
    std::printf("rows fetched %lld, rows shown %d\n", rows, shown);
    std::printf("database layer alone: %lld ms (median)\n", layerMs);
    std::printf("list shown by the panel: %lld ms (median, %.2f times)\n", panelMs,
                layerMs ? double(panelMs) / layerMs : 0.0);
    std::printf("longest event-loop stall: %lld ms (median of the rounds' longest)\n", stallMs);
    const bool ok = shown == rows && rows > count && panelMs <= 1.5 * layerMs && stallMs <= 100;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
