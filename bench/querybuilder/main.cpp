// 20,000 tables listed by the query builder's schema browser on the demo instance: the time
// until the list holds them, against the same query fetched through the database layer
// alone, and the longest the event loop went without running meanwhile.
#include "BenchSmoke.h"
#include "BenchHome.h"
#include "BenchTiming.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/SchemaQueries.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

namespace {
// Made one statement at a time through the engine the tables would cost minutes of commits.
bool MakeTables(int count)
{
    (void)OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    sqlite3* db = nullptr;
    if (sqlite3_open(EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO")).toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray sql = "CREATE TABLE BENCH_TABLE_" + QByteArray::number(i) + " (ID NUMBER)";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (!MakeTables(count))
        return 2;
    const OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));

    const QString sql = SchemaQueries::ObjectList(QStringLiteral("TABLE"));
    const QVector<QPair<QString, QString>> binds = {
        {QStringLiteral("owner"), QStringLiteral("DEMO")},
        {QStringLiteral("object_name"), QStringLiteral("%%")},
        {QStringLiteral("otype"), QStringLiteral("TABLE")}};
    qint64 rows = 0;
    const auto fetch = [&] {
        BenchTiming::Bind(db, binds);
        rows = BenchTiming::ReadAll(db, sql, 1);
    };
    fetch(); // both measurements start from warm files

    int shown = 0;
    const BenchTiming::Medians m = BenchTiming::Rounds("browser", fetch, [&](qint64& stall) {
        for (const auto& b : binds)
            db->Parameters().Remove(b.first);

        SchemaBrowser browser;
        browser.resize(300, 700);
        browser.show();
        browser.oraDatabase = db;
        browser.username = QStringLiteral("DEMO");
        browser.LoadOwnerList();
        QApplication::processEvents();
        const qint64 ms = BenchTiming::WithStall(
            [&] {
                browser.LoadObjectList();
                QApplication::processEvents(); // the list paints
            },
            stall);
        shown = browser.ListView1->topLevelItemCount();
        return ms;
    });
    const qint64 layerMs = m.layer, browserMs = m.shown, stallMs = m.stall;
    std::printf("rows fetched %lld, rows listed %d\n", rows, shown);
    std::printf("database layer alone: %lld ms (median)\n", layerMs);
    std::printf("list filled by the schema browser: %lld ms (median, %.2f times)\n", browserMs,
                layerMs ? double(browserMs) / layerMs : 0.0);
    std::printf("longest event-loop stall: %lld ms (median of the rounds' longest)\n", stallMs);
    const bool correct = shown == rows && rows >= count;
    const bool fast = browserMs <= 1.5 * layerMs && stallMs <= 100;
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
