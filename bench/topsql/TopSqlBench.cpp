// The shared SQL area's cost on DEMO: distinct single-row queries, each parsed for the first
// time, with the area published, beside the same with it off (rounds in turn): within 1.3x.
// A statement's plan is made when the plan views are first read, not as it runs: the first
// read of V$SQL_PLAN makes those of the area's statements, whose time a plan is printed too.
//   bench_topsql [statements]   (each side; 10,000 when not given)
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedPublisher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

int g_next = 0;

// n queries no statement before them had the text of.
double Distinct(const OraDatabasePtr& db, int n)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        auto dyn = db->CreateDynaset(QStringLiteral("SELECT N FROM BENCH_ROW WHERE ID = 1 AND %1 = %1").arg(++g_next),
                                     OraDyn::ReadOnly);
        for (; !dyn->IsEOF(); dyn->MoveNext())
            dyn->Fields()[0].Value();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void SetArea(bool on)
{
    EmbeddedPublisher::Get().SetPaused(!on);
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything reads the program folder: the demo instance is made in a folder of its own.
    BenchHome home;
    QCoreApplication app(argc, argv);
    const int statements = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 10000;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE BENCH_ROW (ID NUMBER PRIMARY KEY, N NUMBER)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO BENCH_ROW VALUES (1, 0)"));
    double on = 0, off = 0;
    const int round = std::max(1, statements / 5);
    for (int r = 0; r < 5; ++r) {
        SetArea(true);
        on += Distinct(db, round);
        SetArea(false);
        off += Distinct(db, round);
    }
    SetArea(true);
    const int each = round * 5;
    const double ratio = on / std::max(1.0, off);
    std::printf("%d distinct queries on DEMO with the shared SQL area: %.0f ms (%.3f ms a statement);"
                " without: %.0f ms (%.3f ms a statement); ratio %.3f (limit 1.30: %s)\n",
                each, on, on / each, off, off / each, ratio, BenchVerdict::Of(ratio <= 1.3));
    OraDatabasePtr sys = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("system/manager"));
    const auto count = [&](const QString& sql) {
        auto dyn = sys->CreateDynaset(sql, OraDyn::ReadOnly);
        return dyn->IsEOF() ? 0 : dyn->Fields()[0].Value().ToInvariantString().toInt();
    };
    QElapsedTimer read;
    read.start();
    const int planned = count(QStringLiteral("SELECT COUNT(DISTINCT ADDRESS) FROM V$SQL_PLAN"));
    const double planMs = double(read.nsecsElapsed()) / 1e6;
    std::printf("first read of V$SQL_PLAN: %d statements of the area planned in %.0f ms (%.3f ms a plan)\n", planned,
                planMs, planMs / std::max(1, planned));
    // The last query run has its plan.
    const QString last = QStringLiteral("SELECT N FROM BENCH_ROW WHERE ID = 1 AND %1 = %1").arg(g_next);
    const int lines = count(QStringLiteral("SELECT COUNT(*) FROM V$SQL_PLAN p, V$SQLAREA a WHERE p.ADDRESS = a.ADDRESS"
                                           " AND a.SQL_TEXT = '") + last + QStringLiteral("'"));
    std::printf("plan lines of the last query: %d\n", lines);
    return BenchSmoke::Exit(lines > 0, ratio <= 1.3);
}
