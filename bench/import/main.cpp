// A CSV file of six columns (number, text, decimal, date through to_date, text, flag) into an
// empty demo table, beside sqlite3's own .import of the same file into the same columns: the
// run's rows a second, and where its time went. Then the same rows into a table with a
// primary key, with and without Auto Commit, and with 20 bad rows among them: each beside
// the clean Auto Commit run into the keyed table.
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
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

// badRows rows, spread evenly, hold a letter in AMOUNT (ORA-01722).
void WriteFile(const QString& path, qint64 rows, qint64 badRows = 0)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw OraError::Program(QStringLiteral("Cannot write ") + path);
    QByteArray chunk;
    chunk += "ID,NAME,AMOUNT,HIRED,CITY,ACTIVE\n";
    for (qint64 i = 1; i <= rows; ++i) {
        const bool bad = badRows > 0 && i % qMax<qint64>(1, rows / badRows) == 0 && i / qMax<qint64>(1, rows / badRows) <= badRows;
        chunk += QByteArray::number(i) + ",Name " + QByteArray::number(i) + "," + (bad ? "x" : "") + QByteArray::number(i % 100000)
                 + "." + QByteArray::number(i % 100) + ",0" + QByteArray::number(i % 9 + 1) + "/1" + QByteArray::number(i % 9)
                 + "/2020,City " + QByteArray::number(i % 500) + "," + (i % 3 ? "Y" : "N") + "\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

double Seconds(qint64 ns) { return double(ns) / 1e9; }

struct Timed {
    ImportRun::Result result;
    qint64 ns = 0;
};

// One run of the file's rows into a new table; keyed gives it a primary key on ID.
Timed RunInto(OraDatabase& db, const QString& folder, const QString& file, const QString& table, bool keyed, bool autoCommit)
{
    db.ExecuteSQL(QStringLiteral("create table %1 (id number%2, name varchar2(40), amount number(10,2),"
                                 " hired date, city varchar2(40), active char(1))")
                      .arg(table, keyed ? QStringLiteral(" primary key") : QString()));
    TextSource source(folder, true);
    auto recordset = source.Open(QStringLiteral("select * from [%1]").arg(TextSource::TableName(file)));
    const QStringList fields = recordset->FieldNames();
    QVector<MappingRow> mapping;
    for (const QString& f : fields)
        mapping.push_back({true, f, f, f == QLatin1String("HIRED") ? QStringLiteral("to_date(:HIRED,'MM/DD/YYYY')") : QString()});
    const InsertStatement statement = InsertStatement::Build(QStringLiteral("DEMO"), table.toUpper(), mapping, fields);
    ImportRun::Options o;
    o.schema = QStringLiteral("DEMO");
    o.table = table.toUpper();
    o.autoCommit = autoCommit;
    ImportRun run;
    std::atomic<bool> stop{false};
    QElapsedTimer t;
    t.start();
    Timed out;
    out.result = run.Run(db, *recordset, statement, o, stop);
    out.ns = t.nsecsElapsed();
    if (!autoCommit)
        db.Session()->CommitTrans();
    return out;
}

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
        const double ratio = double(importNs) / double(sqliteNs);
        bool fast = ratio <= 2.5;
        std::printf("ratio %.2f (target 2.5 or less: %s)\n", ratio, BenchVerdict::Of(fast));

        // The keyed table: Auto Commit, one transaction, and 20 bad rows in each.
        const qint64 bad = qMin<qint64>(20, rows / 2);
        WriteFile(home.FilePath(QStringLiteral("bad.csv")), rows, bad);
        struct Case {
            const char* what;
            const char* file;
            bool autoCommit;
            qint64 failed;
        };
        const Case cases[] = {{"keyed, Auto Commit", "people.csv", true, 0},
                              {"keyed, one transaction", "people.csv", false, 0},
                              {"keyed, Auto Commit, bad rows", "bad.csv", true, bad},
                              {"keyed, one transaction, bad rows", "bad.csv", false, bad}};
        qint64 baseNs = 0;
        qint64 clean[2] = {1, 1}; // the runs without bad rows, Auto Commit and one transaction
        int n = 0;
        for (const Case& c : cases) {
            const Timed run = RunInto(*db, home.Path(), QString::fromLatin1(c.file), QStringLiteral("bench_keyed_%1").arg(++n), true,
                                      c.autoCommit);
            if (run.result.outcome != ImportRun::Completed || run.result.progress.failed != c.failed) {
                std::fprintf(stderr, "%s: run failed: %s (%lld failed)\n", c.what, run.result.error.toUtf8().constData(),
                             static_cast<long long>(run.result.progress.failed));
                return 2;
            }
            if (!baseNs)
                baseNs = run.ns;
            std::printf("%-34s %lld rows (%lld bad) in %.2f s, %.2f x the first", c.what,
                        static_cast<long long>(run.result.progress.rows), static_cast<long long>(c.failed), Seconds(run.ns),
                        double(run.ns) / double(baseNs));
            // One transaction within 1.5 times the first; bad rows within 1.1 times the same
            // run without them.
            const double against = c.failed ? double(run.ns) / double(c.autoCommit ? baseNs : clean[1]) : double(run.ns) / double(baseNs);
            if (n > 1) {
                const bool held = against <= (c.failed ? 1.1 : 1.5);
                fast = fast && held;
                if (c.failed)
                    std::printf(" (%.2f x the run without them; target 1.1 x: %s)", against, BenchVerdict::Of(held));
                else
                    std::printf(" (target 1.5 x: %s)", BenchVerdict::Of(held));
            }
            std::printf("\n");
            if (!c.failed)
                clean[n - 1] = run.ns;
        }
        return BenchSmoke::Exit(true, fast);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", OraError::TextOf(e).toUtf8().constData());
        return 2;
    }
}
