// Translation of Oracle SQL for the demo instance: 10,000 distinct statements parsed, bound
// against the catalogue and emitted, in statements per second; then the share of that work
// in running a typical short query end to end through the database layer, both for the
// mix and for the short query's own translation.
//
//   bench_sqltranslate [statements]
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSqlTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include <sqlite3.h>

namespace {
// The i-th of a mix of the statements a worksheet and the windows send.
QString Statement(int i)
{
    switch (i % 5) {
    case 0:
        return QStringLiteral("select emp_id, last_name, salary from employees where emp_id = %1").arg(i);
    case 1:
        return QStringLiteral("select e.last_name, d.name from employees e join departments d on d.dept_id = e.dept_id"
                              " where e.salary > %1 order by e.last_name").arg(i);
    case 2:
        return QStringLiteral("select dept_id, count(*), round(avg(salary), 2) from employees where hire_date is not null"
                              " and emp_id > %1 group by dept_id having count(*) > 1 order by 2 desc").arg(i);
    case 3:
        return QStringLiteral("select nvl(last_name, 'x') || ' ' || %1, case when salary > %1 then 'high' else 'low' end"
                              " from employees where last_name like 'K%' and emp_id in (select emp_id from employees"
                              " where dept_id = %1)").arg(i);
    default:
        return QStringLiteral("update employees set salary = salary * 1.1 where emp_id = %1 and dept_id = 10").arg(i);
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        sqlite3* raw = nullptr;
        sqlite3_open_v2(EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO")).toUtf8().constData(), &raw,
                        SQLITE_OPEN_READONLY, nullptr);
        // As a session's connection has it: the translator looks there for temporary tables.
        sqlite3_exec(raw, ("ATTACH DATABASE '" + EmbeddedInstance::Get().CatalogFile().toUtf8() + "' AS tvkcat").constData(),
                     nullptr, nullptr, nullptr);
        QVector<QString> statements;
        for (int i = 0; i < count; ++i)
            statements << Statement(i);

        const auto best = [&](const QVector<QString>& texts) {
            double seconds = 1e9;
            for (int run = 0; run < 3; ++run) {
                EmbeddedSqlTranslator t(raw);
                QElapsedTimer timer;
                timer.start();
                for (const QString& s : texts)
                    t.Translate(s, QStringLiteral("DEMO"), {}, QStringLiteral("bench"));
                seconds = qMin(seconds, timer.nsecsElapsed() / 1e9);
            }
            return seconds;
        };
        const double translate = best(statements);
        QVector<QString> shortOnes;
        for (int i = 0; i < count; ++i)
            shortOnes << Statement(i * 5);
        const double translateShort = best(shortOnes);
        sqlite3_close(raw);

        // A short query, each time with another literal, so that each one is translated; no
        // more of them than statements, so that a small run stays small.
        const int kQueries = qMin(2000, count);
        double query = 1e9;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kQueries; ++i) {
                auto dyn = db->CreateDynaset(QStringLiteral("select emp_id, last_name, salary from employees where emp_id = %1")
                                                 .arg(100 + run * kQueries + i), OraDyn::ReadOnly);
                for (; !dyn->IsEOF(); dyn->MoveNext())
                    dyn->Fields()[1].Value();
            }
            query = qMin(query, timer.nsecsElapsed() / 1e9);
        }
        const double perStatement = translate / count;
        const double perQuery = query / kQueries;
        std::printf("statements:   %d distinct\n", count);
        std::printf("translation:  %.0f statements per second (%.1f us each)\n", count / translate, perStatement * 1e6);
        std::printf("short query:  %.1f us each through the layer\n", perQuery * 1e6);
        std::printf("mix share:    %.1f %% (translating a statement of the mix / running the short query)\n",
                    100.0 * perStatement / perQuery);
        const double shortShare = 100.0 * translateShort / count / perQuery;
        std::printf("short alone:  %.1f us to translate, %.1f %% of running it (target under 5 %%: %s)\n",
                    translateShort / count * 1e6, shortShare, BenchVerdict::Of(shortShare < 5));
        return BenchSmoke::Exit(true, shortShare < 5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
