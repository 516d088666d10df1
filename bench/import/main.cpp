// A CSV file of six columns (number, text, decimal, date through to_date, text, flag) into an
// empty demo table, beside sqlite3's own .import of the same file into the same columns: the
// run's rows a second, and where its time went.
#include "BenchHome.h"
#include "import/ImportRun.h"
#include "import/InsertStatement.h"
#include "import/TextSource.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cstdio>

namespace {

void WriteFile(const QString& path, qint64 rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw OraError::Program(QStringLiteral("Cannot write ") + path);
    QByteArray chunk;
    chunk += "ID,NAME,AMOUNT,HIRED,CITY,ACTIVE\n";
    for (qint64 i = 1; i <= rows; ++i) {
        chunk += QByteArray::number(i) + ",Name " + QByteArray::number(i) + "," + QByteArray::number(i % 100000) + "."
                 + QByteArray::number(i % 100) + ",0" + QByteArray::number(i % 9 + 1) + "/1" + QByteArray::number(i % 9)
                 + "/2020,City " + QByteArray::number(i % 500) + "," + (i % 3 ? "Y" : "N") + "\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

double Seconds(qint64 ns) { return double(ns) / 1e9; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    BenchHome home;
    try {
        const QString csv = home.FilePath(QStringLiteral("people.csv"));
        WriteFile(csv, rows);

        OraSessionPtr session = OraSession::Create();
        OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        db->ExecuteSQL(QStringLiteral("create table bench_people (id number, name varchar2(40), amount number(10,2),"
                                      " hired date, city varchar2(40), active char(1))"));
        TextSource source(home.Path(), true);
        auto recordset = source.Open(QStringLiteral("select * from [people#csv]"));
        const QStringList fields = recordset->FieldNames();
        QVector<MappingRow> mapping;
        for (const QString& f : fields)
            mapping.push_back({true, f, f, f == QLatin1String("HIRED") ? QStringLiteral("to_date(:HIRED,'MM/DD/YYYY')") : QString()});
        const InsertStatement statement =
            InsertStatement::Build(QStringLiteral("DEMO"), QStringLiteral("BENCH_PEOPLE"), mapping, fields);
        ImportRun::Options o;
        o.schema = QStringLiteral("DEMO");
        o.table = QStringLiteral("BENCH_PEOPLE");
        ImportRun run;
        std::atomic<bool> stop{false};
        QElapsedTimer t;
        t.start();
        const ImportRun::Result r = run.Run(*db, *recordset, statement, o, stop);
        const qint64 importNs = t.nsecsElapsed();
        if (r.outcome != ImportRun::Completed || r.progress.failed != 0) {
            std::fprintf(stderr, "run failed: %s (%lld failed)\n", r.error.toUtf8().constData(),
                         static_cast<long long>(r.progress.failed));
            return 2;
        }

        // sqlite3's own import of the same file into the same columns.
        const QString sqliteDb = home.FilePath(QStringLiteral("bench.db"));
        QProcess sqlite;
        sqlite.setProgram(QStringLiteral("sqlite3"));
        sqlite.setArguments({sqliteDb});
        t.restart();
        sqlite.start();
        sqlite.write(QStringLiteral("create table bench_people (id number, name varchar(40), amount numeric(10,2), hired date,"
                                    " city varchar(40), active char(1));\n.mode csv\n.import --skip 1 %1 bench_people\n")
                         .arg(csv)
                         .toUtf8());
        sqlite.closeWriteChannel();
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3: %s\n", sqlite.readAllStandardError().constData());
            return 2;
        }
        const qint64 sqliteNs = t.nsecsElapsed();

        const ImportRun::Timings& s = r.timings;
        const double total = double(qMax<qint64>(1, s.reading + s.binding + s.executing + s.committing));
        std::printf("import:  %lld rows in %.2f s, %.0f rows/s\n", static_cast<long long>(r.progress.rows), Seconds(importNs),
                    double(r.progress.rows) / Seconds(importNs));
        std::printf("         reading %.0f %%, binding %.0f %%, executing %.0f %%, committing %.0f %%\n",
                    100.0 * double(s.reading) / total, 100.0 * double(s.binding) / total, 100.0 * double(s.executing) / total,
                    100.0 * double(s.committing) / total);
        std::printf("sqlite3: %lld rows in %.2f s, %.0f rows/s\n", static_cast<long long>(rows), Seconds(sqliteNs),
                    double(rows) / Seconds(sqliteNs));
        std::printf("ratio %.2f (target 3 or less)\n", double(importNs) / double(sqliteNs));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", OraError::TextOf(e).toUtf8().constData());
        return 2;
    }
}
