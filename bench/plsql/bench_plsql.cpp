// The demo instance's PL/SQL runtime against its floors: a scalar loop of 1,000,000 iterations
// beside as many sqlite3_step calls of one prepared SELECT ?1 + ?2 (at most 1.0x: the runtime
// works out scalars itself), a cursor FOR loop over 1,000,000 rows beside fetching the same
// rows through the database layer (at most 1.3x), the compilation of a package body of
// 5,000 lines (under 0.5 s), and the scalar loop in a procedure compiled with debug
// information, no debugger attached, beside the same without it (at most 1.05x). Prints the
// times and the ratios.
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

#include <sqlite3.h>

namespace {
// A package of `lines` lines: procedures with declarations, loops, IF and SQL.
QString Body(int lines)
{
    QString out = QStringLiteral("create or replace package body bench_pk is\n");
    int n = 1, i = 0;
    while (n < lines - 12) {
        out += QStringLiteral("  procedure p%1 (a in number, b out number) is\n    v number := 0;\n    s varchar2(100);\n  begin\n"
                              "    for i in 1 .. a loop\n      if mod(i, 3) = 0 then\n        v := v + i;\n      else\n"
                              "        s := substr(s || i, 1, 50);\n      end if;\n    end loop;\n"
                              "    select count(*) into b from dual where dummy = 'X';\n    b := b + v;\n  end p%1;\n")
                   .arg(i++);
        n += 14;
    }
    return out + QStringLiteral("end bench_pk;");
}

QString Spec(int procedures)
{
    QString out = QStringLiteral("create or replace package bench_pk is\n");
    for (int i = 0; i < procedures; ++i)
        out += QStringLiteral("  procedure p%1 (a in number, b out number);\n").arg(i);
    return out + QStringLiteral("end bench_pk;");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    const qint64 iterations = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int bodyLines = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    bool correct = true;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        OraParameters& p = db->Parameters();
        p.Add(QStringLiteral("iters"), OraValue(iterations), OraParamDir::Input, OraType::Number);
        p.Add(QStringLiteral("out"), OraValue(), OraParamDir::Output, OraType::Number);

        // 1. Scalars: the loop of the block against SQLite's own steps of one prepared expression.
        const QString loop = QStringLiteral("declare v number := 0; n number := 0; begin for i in 1 .. :iters loop v := v + i;"
                                            " if mod(i, 7) = 0 then n := n + 1; end if; end loop; :out := n; end;");
        const double plsql = BenchTiming::Best([&] { db->ExecuteSQL(loop); });
        correct = correct && p[QStringLiteral("out")].Value().ToInt64() == iterations / 7;
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT ?1 + ?2", -1, &st, nullptr);
        qint64 sink = 0;
        const double steps = BenchTiming::Best([&] {
            for (qint64 i = 1; i <= iterations; ++i) {
                sqlite3_bind_int64(st, 1, sink);
                sqlite3_bind_int64(st, 2, i);
                sqlite3_step(st);
                sink = sqlite3_column_int64(st, 0) % 1000003;
                sqlite3_reset(st);
            }
        });
        sqlite3_finalize(st);
        sqlite3_close(raw);

        // 2. Rows: a cursor FOR loop against the layer's own fetch of the same rows.
        try {
            db->ExecuteSQL(QStringLiteral("drop table bench_pl"));
        } catch (const OraError&) {
        }
        db->ExecuteSQL(QStringLiteral("create table bench_pl (c1 number, c2 varchar2(30))"));
        db->ExecuteSQL(QStringLiteral("insert into bench_pl with n(i) as (select 1 from dual union all select i + 1 from n where i < %1)"
                                      " select i, 'name ' || i from n")
                           .arg(iterations));
        const QString cursor = QStringLiteral("declare s number := 0; begin for r in (select c1, c2 from bench_pl) loop s := s + r.c1;"
                                              " end loop; :out := s; end;");
        const double forLoop = BenchTiming::Best([&] { db->ExecuteSQL(cursor); });
        correct = correct && p[QStringLiteral("out")].Value().ToInt64() == iterations * (iterations + 1) / 2;
        qint64 fetched = 0;
        const double layer = BenchTiming::Best([&] {
            auto dyn = db->CreateDynaset(QStringLiteral("select c1, c2 from bench_pl"), OraDyn::ReadOnly | OraDyn::NoCache);
            OraFields& f = dyn->Fields();
            qint64 sum = 0;
            for (fetched = 0; !dyn->IsEOF(); dyn->MoveNext(), ++fetched)
                sum += f[0].Value().ToInt64();
            correct = correct && sum == iterations * (iterations + 1) / 2;
        });
        correct = correct && fetched == iterations;
        db->ExecuteSQL(QStringLiteral("drop table bench_pl"));

        // 3. Compilation of a package body, checked whole as CREATE checks it.
        const QString body = Body(bodyLines);
        db->ExecuteSQL(Spec(int(body.count(QLatin1String("  procedure ")))));
        const double compile = BenchTiming::Best([&] {
            db->LastServerErrReset();
            db->ExecuteSQL(body);
        });
        correct = correct && db->LastServerErr() == 0;
        db->ExecuteSQL(QStringLiteral("drop package bench_pk"));

        // 4. Debug information costs nothing while no debugger is attached: the same loop in two
        // procedures, one compiled with it, timed in turn so that the machine's drift hits both.
        const QString procedure = QStringLiteral("create or replace procedure %1 (p_n in number, p_out out number) is"
                                                 " v number := 0; n number := 0; begin for i in 1 .. p_n loop v := v + i;"
                                                 " if mod(i, 7) = 0 then n := n + 1; end if; end loop; p_out := n; end;");
        db->ExecuteSQL(procedure.arg(QLatin1String("bench_plain")));
        db->ExecuteSQL(QStringLiteral("alter session set plsql_debug = true"));
        db->ExecuteSQL(procedure.arg(QLatin1String("bench_dbg")));
        db->ExecuteSQL(QStringLiteral("alter session set plsql_debug = false"));
        double plain = 1e9, debugInfo = 1e9;
        for (int round = 0; round < 7; ++round) {
            for (const bool debug : {false, true}) {
                const double took = BenchTiming::Best(
                    [&] { db->ExecuteSQL(QStringLiteral("begin %1(:iters, :out); end;").arg(debug ? "bench_dbg" : "bench_plain")); }, 1);
                correct = correct && p[QStringLiteral("out")].Value().ToInt64() == iterations / 7;
                (debug ? debugInfo : plain) = std::min(debug ? debugInfo : plain, took);
            }
        }
        db->ExecuteSQL(QStringLiteral("drop procedure bench_plain"));
        db->ExecuteSQL(QStringLiteral("drop procedure bench_dbg"));

        const double loopRatio = plsql / steps, rowRatio = forLoop / layer, debugRatio = debugInfo / plain;
        std::printf("scalar loop, %lld iterations: PL/SQL %.3f s, sqlite3_step %.3f s, ratio %.2f (target 1.0: %s)\n",
                    static_cast<long long>(iterations), plsql, steps, loopRatio, BenchVerdict::Of(loopRatio <= 1.0));
        std::printf("cursor FOR loop, %lld rows: PL/SQL %.3f s, layer fetch %.3f s, ratio %.2f (target 1.3: %s)\n",
                    static_cast<long long>(iterations), forLoop, layer, rowRatio, BenchVerdict::Of(rowRatio <= 1.3));
        std::printf("package body of %lld lines compiled in %.3f s (target 0.5 s: %s)\n",
                    static_cast<long long>(body.count(u'\n') + 1), compile, BenchVerdict::Of(compile < 0.5));
        std::printf("scalar loop in a procedure, %lld iterations: with debug information %.3f s, without %.3f s, ratio %.3f"
                    " (target 1.05: %s)\n",
                    static_cast<long long>(iterations), debugInfo, plain, debugRatio, BenchVerdict::Of(debugRatio <= 1.05));
        std::printf("results %s (sink %lld)\n", correct ? "correct" : "WRONG", static_cast<long long>(sink));
        return BenchSmoke::Exit(correct, loopRatio <= 1.0 && rowRatio <= 1.3 && compile < 0.5 && debugRatio <= 1.05);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.Description().toUtf8().constData());
        return 2;
    }
}
