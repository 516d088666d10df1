// Fetches 1,000,000 rows of 10 columns (numbers, texts and a DATE) from the demo instance
// through the database layer, taking every value of every row, and compares with a bare
// sqlite3_step loop reading every column in this process and with the sqlite3 command-line
// tool printing the same rows.
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral(
            "create table bench (c1 number, c2 varchar2(30), c3 number(10,2), c4 varchar2(30), c5 number,"
            " c6 date, c7 number, c8 varchar2(30), c9 number, c10 varchar2(30))"));
        db->ExecuteSQL(QStringLiteral(
            "insert into bench with n(i) as (select 1 from dual union all select i + 1 from n where i < %1)"
            " select i, 'name ' || i, i * 0.5, 'text ' || mod(i, 97), mod(i, 1000), date '2024-05-17', i * 3, 'abcdefghij', -i, 'end' from n")
                .arg(rows));
        const QString sql = QStringLiteral("select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench");

        const QString file = EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO"));
        const QByteArray utf8 = sql.toUtf8();
        // Each way runs in turn a few times and keeps its best time, so that a busy machine
        // disturbs the ratios less.
        constexpr int kRuns = 3;
        double ours = 1e9, floor = 1e9, theirs = 1e9;
        qint64 n = 0, check = 0, bare = 0, bareCheck = 0, sink = 0;
        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            {
                auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly | OraDyn::NoCache);
                n = check = 0;
                OraFields& f = dyn->Fields();
                for (; !dyn->IsEOF(); dyn->MoveNext()) {
                    for (int c = 0; c < 10; ++c)
                        check += f[c].Value().IsNull() ? 0 : 1;
                    ++n;
                }
            }
            ours = qMin(ours, t.elapsed() / 1000.0);

            // The floor: every column of every row read straight from SQLite.
            sqlite3* raw = nullptr;
            sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            t.restart();
            sqlite3_prepare_v2(raw, utf8.constData(), -1, &st, nullptr);
            bare = bareCheck = sink = 0;
            while (st && sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 10; ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL:
                        continue;
                    case SQLITE_INTEGER:
                        sink += sqlite3_column_int64(st, c);
                        break;
                    case SQLITE_FLOAT:
                        sink += static_cast<qint64>(sqlite3_column_double(st, c));
                        break;
                    default:
                        sink += sqlite3_column_text(st, c) ? sqlite3_column_bytes(st, c) : 0;
                    }
                    ++bareCheck;
                }
                ++bare;
            }
            sqlite3_finalize(st);
            floor = qMin(floor, t.elapsed() / 1000.0);
            sqlite3_close(raw);

            if (!cli.isEmpty()) {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                t.restart();
                p.start(cli, {file, sql});
                p.waitForFinished(-1);
                theirs = qMin(theirs, t.elapsed() / 1000.0);
            }
        }
        std::printf("layer:   %lld rows (%lld values) in %.3f s = %.0f rows/s\n", static_cast<long long>(n),
                    static_cast<long long>(check), ours, n / ours);
        std::printf("bare:    %lld rows (%lld values, %lld) in %.3f s = %.0f rows/s\n", static_cast<long long>(bare),
                    static_cast<long long>(bareCheck), static_cast<long long>(sink), floor, bare / floor);
        const bool nearBare = ours / floor <= 1.10;
        std::printf("ratio:   %.2f (layer time / bare loop time; target at most 1.10: %s)\n", ours / floor,
                    BenchVerdict::Of(nearBare));
        if (cli.isEmpty()) {
            std::printf("sqlite3: not found on PATH\n");
            return BenchSmoke::Exit(true, nearBare);
        }
        const bool nearCli = ours / theirs <= 1.5;
        std::printf("sqlite3: %lld rows in %.3f s = %.0f rows/s\n", static_cast<long long>(rows), theirs, rows / theirs);
        std::printf("ratio:   %.2f (layer time / sqlite3 time; target at most 1.5: %s)\n", ours / theirs,
                    BenchVerdict::Of(nearCli));
        return BenchSmoke::Exit(true, nearBare && nearCli);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
