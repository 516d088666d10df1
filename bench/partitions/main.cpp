// Inserts 100,000 rows into the demo's range-partitioned SALES (list subpartitions by region)
// and the same rows into a plain table of the same columns and the same two indexes (SALES
// has its local index on SALE_DATE and one on AMOUNT), in the same run, through the
// database layer: what lies between the two is the partitioning's own cost.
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
        db->ExecuteSQL(QStringLiteral("create table sales_plain (sale_id number(8) not null, sale_date date not null,"
                                      " region varchar2(10) not null, amount number(10,2))"));
        db->ExecuteSQL(QStringLiteral("create index sales_plain_date_ix on sales_plain (sale_date)"));
        db->ExecuteSQL(QStringLiteral("create index sales_plain_amount_ix on sales_plain (amount)"));
        // Dates over the three years, regions over every subpartition.
        const auto insert = [&](const QString& table, qint64 offset) {
            return QStringLiteral("insert into %1 with n(i) as (select 1 from dual union all select i + 1 from n where i < %2)"
                                  " select %3 + i, date '2023-01-01' + mod(i, 1095), decode(mod(i, 3), 0, 'EAST', 1, 'WEST', 'NORTH'),"
                                  " mod(i, 5000) from n")
                .arg(table)
                .arg(rows)
                .arg(offset);
        };
        // Each way runs a few times and keeps its best time, so that a busy machine disturbs
        // the ratio less.
        constexpr int kRuns = 3;
        double partitioned = 1e9, plain = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            const qint64 offset = 1000 + run * rows;
            QElapsedTimer t;
            t.start();
            db->ExecuteSQL(insert(QStringLiteral("sales_plain"), offset));
            plain = qMin(plain, t.elapsed() / 1000.0);
            t.restart();
            db->ExecuteSQL(insert(QStringLiteral("sales"), offset));
            partitioned = qMin(partitioned, t.elapsed() / 1000.0);
        }
        std::printf("partitioned: %lld rows into SALES in %.3f s\n", static_cast<long long>(rows), partitioned);
        std::printf("plain:       %lld rows into a plain table with the same indexes in %.3f s\n", static_cast<long long>(rows), plain);
        const bool fast = partitioned / plain <= 1.5;
        std::printf("ratio:       %.2f (partitioned time / plain time; target at most 1.5: %s)\n", partitioned / plain,
                    BenchVerdict::Of(fast));
        return BenchSmoke::Exit(true, fast);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
