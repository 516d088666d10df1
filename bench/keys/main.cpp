// Adds a primary key to a table of 1,000,000 rows on the demo instance through the database
// layer, and compares with SQLite making its own keyed copy of the same table (CREATE TABLE
// ... AS SELECT, then CREATE UNIQUE INDEX) in the same file, in the same run.
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    BenchHome home;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        // Keys in no order the rows have: a permutation of 1 .. 1,000,002.
        const auto fill = [&](const QString& table) {
            db->ExecuteSQL(QStringLiteral("create table %1 (id number, grp number, name varchar2(30), made date)").arg(table));
            db->ExecuteSQL(QStringLiteral("insert into %1 with n(i) as (select 1 from dual union all select i + 1 from n where i < %2)"
                                          " select mod(i * 7919, 1000003), mod(i, 1000), 'name ' || i, date '2024-05-17' from n")
                               .arg(table)
                               .arg(rows));
        };
        const QString file = EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO"));
        // Each way runs a few times on a table of its own and keeps its best time, so that a
        // busy machine disturbs the ratio less.
        constexpr int kRuns = 3;
        double ours = 1e9, theirs = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            const QString table = QStringLiteral("bench_keys_%1").arg(run);
            fill(table);

            sqlite3* raw = nullptr;
            sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(raw, 10000);
            const QByteArray copy = QStringLiteral("CREATE TABLE %1_copy AS SELECT * FROM %1; CREATE UNIQUE INDEX %1_copy_pk ON %1_copy (id)")
                                        .arg(table)
                                        .toUtf8();
            QElapsedTimer t;
            t.start();
            char* error = nullptr;
            if (sqlite3_exec(raw, copy.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
                std::fprintf(stderr, "sqlite: %s\n", error ? error : "");
                sqlite3_free(error);
                sqlite3_close(raw);
                return 1;
            }
            theirs = qMin(theirs, t.elapsed() / 1000.0);
            sqlite3_exec(raw, QStringLiteral("DROP TABLE %1_copy").arg(table).toUtf8().constData(), nullptr, nullptr, nullptr);
            sqlite3_close(raw);

            t.restart();
            db->ExecuteSQL(QStringLiteral("alter table %1 add constraint %1_pk primary key (id)").arg(table));
            ours = qMin(ours, t.elapsed() / 1000.0);
            db->ExecuteSQL(QStringLiteral("drop table %1").arg(table));
        }
        std::printf("layer:   ALTER TABLE ... ADD PRIMARY KEY over %lld rows in %.3f s\n", static_cast<long long>(rows), ours);
        std::printf("sqlite:  CREATE TABLE ... AS SELECT + CREATE UNIQUE INDEX over %lld rows in %.3f s\n", static_cast<long long>(rows),
                    theirs);
        const bool fast = ours / theirs <= 1.5;
        std::printf("ratio:   %.2f (layer time / sqlite time; target at most 1.5: %s)\n", ours / theirs, BenchVerdict::Of(fast));
        return BenchSmoke::Exit(true, fast);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
