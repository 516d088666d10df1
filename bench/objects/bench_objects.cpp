// 50,000 sequences listed by the object browser panel on the demo instance: the time until
// the list is shown, against the same query fetched through the database layer alone, and
// the longest the event loop went without running meanwhile.
#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectListQuery.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    qputenv("TVK_REGISTRY", (home.path() + "/registry.ini").toUtf8());
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;

    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    // Creating them one by one would spend minutes in catalog commits; the catalog rows are
    // the ones CREATE SEQUENCE writes, made in one statement.
    db->ExecuteSQL(QStringLiteral(
        "INSERT INTO tvkcat.sequences WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " SELECT 'DEMO', 'BENCH_SEQ_' || i, 1, 999999999999, 1, 'N', 0 FROM n").arg(count));
    db->ExecuteSQL(QStringLiteral(
        "INSERT INTO tvkcat.objects SELECT owner, name, 'SEQUENCE', 'VALID', datetime('now','localtime')"
        " FROM tvkcat.sequences WHERE name LIKE 'BENCH_SEQ_%'"));

    // The database layer alone.
    ObjectListQuery::Request r;
    r.kind = 8;
    r.majorVersion = 19;
    r.schema = "DEMO";
    const ObjectListQuery q = ObjectListQuery::Compose(r);
    QElapsedTimer t;
    t.start();
    for (const auto& b : q.binds)
        RebindParameter(db, b.first, OraValue(b.second), 1);
    qint64 rows = 0;
    auto dyn = db->CreateDynaset(q.sql, 0);
    while (!dyn->IsEOF()) {
        for (int c = 0; c < 4; ++c)
            (void)GetFieldText(*dyn, c);
        ++rows;
        dyn->MoveNext();
    }
    const qint64 layerMs = t.elapsed();

    // The panel, with a timer measuring how long the event loop goes without running.
    ucObjFm panel;
    panel.resize(320, 700);
    panel.show();
    panel.oraDatabase = db;
    panel.oraSession = db->Session();
    panel.username = "DEMO";
    panel.InitObjects(8);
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
    panel.LoadObjectList(8);
    QApplication::processEvents(); // the view takes the rows and paints
    const qint64 panelMs = t.elapsed();
    maxGap = std::max(maxGap, gap.elapsed());
    tick.stop();

    const int shown = panel.Model()->rowCount();
    std::printf("rows fetched %lld, rows shown %d\n", rows, shown);
    std::printf("database layer alone: %lld ms\n", layerMs);
    std::printf("list shown by the panel: %lld ms (%.2f times)\n", panelMs, layerMs ? double(panelMs) / layerMs : 0.0);
    std::printf("longest event-loop stall: %lld ms\n", maxGap);
    const bool ok = shown == rows && rows > count && panelMs <= 1.5 * layerMs && maxGap <= 100;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
