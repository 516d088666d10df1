// Widens a column of a 100,000-row table of the demo instance with ALTER TABLE ... MODIFY (a
// VARCHAR2, and a CHAR whose values are padded again) and copies the same rows with CREATE
// TABLE ... AS SELECT, in the same run, through the database layer.
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    BenchHome home;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table bench_wide (id number(10) primary key, name varchar2(20), code char(4),"
                                      " amount number(10,2))"));
        db->ExecuteSQL(QStringLiteral("create index bench_wide_name_ix on bench_wide (name)"));
        db->ExecuteSQL(QStringLiteral("insert into bench_wide with n(i) as (select 1 from dual union all select i + 1 from n where i < %1)"
                                      " select i, 'name ' || i, 'C' || mod(i, 100), mod(i, 5000) / 4 from n")
                           .arg(rows));
        // Each way runs a few times and keeps its best time, so that a busy machine disturbs
        // the ratio less; every MODIFY widens the column further.
        constexpr int kRuns = 3;
        double copy = 1e9, varying = 1e9, fixed = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            db->ExecuteSQL(QStringLiteral("create table bench_copy%1 as select * from bench_wide").arg(run));
            copy = qMin(copy, t.elapsed() / 1000.0);
            t.restart();
            db->ExecuteSQL(QStringLiteral("alter table bench_wide modify (name varchar2(%1))").arg(40 + run * 10));
            varying = qMin(varying, t.elapsed() / 1000.0);
            t.restart();
            db->ExecuteSQL(QStringLiteral("alter table bench_wide modify (code char(%1))").arg(8 + run * 2));
            fixed = qMin(fixed, t.elapsed() / 1000.0);
        }
        const double modify = qMax(varying, fixed);
        std::printf("copy:    %lld rows by CREATE TABLE AS SELECT in %.3f s\n", static_cast<long long>(rows), copy);
        std::printf("modify:  VARCHAR2 widened in %.3f s, CHAR widened (values padded) in %.3f s\n", varying, fixed);
        const double ratio = modify / copy;
        std::printf("ratio:   %.2f (slower MODIFY / copy; target at most 3: %s)\n", ratio, BenchVerdict::Of(ratio <= 3));
        return BenchSmoke::Exit(true, ratio <= 3);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
