// The demo instance's bulk binds against the set operations they stand for: FORALL inserting
// 100,000 rows beside one INSERT ... SELECT of the same rows (at most 1.5x), and BULK COLLECT
// of 1,000,000 rows beside fetching them through the database layer (at most 1.2x). The
// FORALL's figure leaves out the BULK COLLECT that fills its arrays. Prints the times and ratios.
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

namespace {
void Quietly(const OraDatabasePtr& db, const QString& sql)
{
    try {
        db->ExecuteSQL(sql);
    } catch (const OraError&) {
    }
}

void Source(const OraDatabasePtr& db, const QString& table, qint64 rows)
{
    Quietly(db, QStringLiteral("drop table ") + table);
    db->ExecuteSQL(QStringLiteral("create table %1 (c1 number, c2 varchar2(30))").arg(table));
    db->ExecuteSQL(QStringLiteral("insert into %1 with n(i) as (select 1 from dual union all select i + 1 from n where i < %2)"
                                  " select i, 'name ' || i from n")
                       .arg(table)
                       .arg(rows));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    const qint64 inserted = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const qint64 collected = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    bool correct = true;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        OraParameters& p = db->Parameters();
        p.Add(QStringLiteral("out"), OraValue(), OraParamDir::Output, OraType::Number);

        // 1. FORALL beside INSERT ... SELECT.
        Source(db, QStringLiteral("bench_src"), inserted);
        Quietly(db, QStringLiteral("drop table bench_dst"));
        db->ExecuteSQL(QStringLiteral("create table bench_dst (c1 number, c2 varchar2(30))"));
        const QString collect = QStringLiteral("declare type n_t is table of number; type s_t is table of varchar2(30); a n_t; b s_t;"
                                               " begin select c1, c2 bulk collect into a, b from bench_src; :out := a.count; end;");
        const QString forall = QStringLiteral("declare type n_t is table of number; type s_t is table of varchar2(30); a n_t; b s_t;"
                                              " begin select c1, c2 bulk collect into a, b from bench_src;"
                                              " forall i in 1 .. a.count insert into bench_dst values (a(i), b(i)); :out := sql%rowcount; end;");
        const double filling = BenchTiming::Best([&] { db->ExecuteSQL(collect); });
        const double both = BenchTiming::Best([&] {
            db->ExecuteSQL(QStringLiteral("delete from bench_dst"));
            db->ExecuteSQL(forall);
        });
        correct = correct && p[QStringLiteral("out")].Value().ToInt64() == inserted;
        const double setInsert = BenchTiming::Best([&] {
            db->ExecuteSQL(QStringLiteral("delete from bench_dst"));
            correct = correct && db->ExecuteSQL(QStringLiteral("insert into bench_dst select c1, c2 from bench_src")) == inserted;
        });
        const double forallOnly = std::max(0.0, both - filling);
        Quietly(db, QStringLiteral("drop table bench_dst"));
        Quietly(db, QStringLiteral("drop table bench_src"));

        // 2. BULK COLLECT beside the layer's fetch.
        Source(db, QStringLiteral("bench_src"), collected);
        const double bulk = BenchTiming::Best([&] { db->ExecuteSQL(collect); });
        correct = correct && p[QStringLiteral("out")].Value().ToInt64() == collected;
        qint64 fetched = 0;
        const double layer = BenchTiming::Best([&] {
            auto dyn = db->CreateDynaset(QStringLiteral("select c1, c2 from bench_src"), OraDyn::ReadOnly | OraDyn::NoCache);
            OraFields& f = dyn->Fields();
            qint64 length = 0;
            // Each row's values read, as the collection takes them.
            for (fetched = 0; !dyn->IsEOF(); dyn->MoveNext(), ++fetched)
                length += f[0].Value().ToInt64() > 0 ? f[1].Value().ToString().size() : 0;
            correct = correct && length > 0;
        });
        correct = correct && fetched == collected;
        Quietly(db, QStringLiteral("drop table bench_src"));

        const double forallRatio = forallOnly / setInsert, bulkRatio = bulk / layer;
        std::printf("FORALL of %lld rows: %.3f s (its arrays filled in %.3f s more), INSERT ... SELECT %.3f s, ratio %.2f"
                    " (target 1.5: %s)\n",
                    static_cast<long long>(inserted), forallOnly, filling, setInsert, forallRatio, BenchVerdict::Of(forallRatio <= 1.5));
        std::printf("BULK COLLECT of %lld rows: %.3f s, layer fetch %.3f s, ratio %.2f (target 1.2: %s)\n",
                    static_cast<long long>(collected), bulk, layer, bulkRatio, BenchVerdict::Of(bulkRatio <= 1.2));
        std::printf("results %s\n", correct ? "correct" : "WRONG");
        return BenchSmoke::Exit(correct, forallRatio <= 1.5 && bulkRatio <= 1.2);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.Description().toUtf8().constData());
        return 2;
    }
}
