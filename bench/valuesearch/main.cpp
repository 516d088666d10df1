// A value search over many generated tables on the demo instance, beside the same column-list
// and count statements run back to back through the database layer: the search's own cost
// (worker, signals, predicate building) is what lies between the two.
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "companion/RptCommon.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "valuesearch/MatchPredicate.h"
#include "valuesearch/ValueSearchEngine.h"
#include "valuesearch/ValueSearchSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int tables = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int rows = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    try {
        OraSessionPtr session = OraSession::Create();
        OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < tables; ++i) {
            const QString name = QStringLiteral("BENCH_%1").arg(i, 3, 10, QLatin1Char('0'));
            db->ExecuteSQL(QStringLiteral("create table %1 (id number, name varchar2(40), code char(8), amount number(10,2),"
                                          " created date)").arg(name));
            db->ExecuteSQL(QStringLiteral("insert into %1 with n(i) as (select 1 from dual union all select i + 1 from n"
                                          " where i < %2) select i, 'name ' || i, 'C' || mod(i, 97), i * 0.25,"
                                          " date '2024-01-01' from n").arg(name).arg(rows));
        }
        std::printf("made %d tables of %d rows in %.1f s\n", tables, rows, t.elapsed() / 1000.0);

        const QString text = QStringLiteral("name 4242");
        ValueSearchEngine::Request request;
        request.owner = QStringLiteral("DEMO");
        request.text = text;
        // DEMO's storage table of a nested table column is read through its column only, on
        // the instance as on a server: both runs go past a table that fails.
        request.ignoreError = true;
        const QString pattern = ValueSearchSql::MatchPattern(request.mode, text);

        // The same statements, one after the other on this thread; run before and after the
        // search, so both see the pages cached alike.
        qint64 matches = 0;
        auto backToBack = [&] {
            matches = 0;
            MatchPredicate::Bind(*db, QStringLiteral("owner"), request.owner);
            OraDynasetPtr objects = db->CreateDynaset(ValueSearchSql::ObjectsSql(true, false), 0);
            objects->RecordCount();
            for (objects->MoveFirst(); !objects->IsEOF(); objects->MoveNext()) {
                const QString owner = GetFieldString(objects, 0), name = GetFieldString(objects, 1);
                const MatchPredicate::Result p = MatchPredicate::Build(*db, owner, name, pattern);
                const QString sql = ValueSearchSql::CountSql(owner, name, p.predicate);
                if (sql.isEmpty())
                    continue;
                try {
                    // the pattern goes with each count, as the search binds it
                    OraCall count = MatchPredicate::PatternCall(sql, pattern);
                    OraDynasetPtr counted = db->CreateDynaset(count, 0);
                    if (GetFieldString(counted, 0) != QLatin1String("0"))
                        ++matches;
                } catch (const OraError&) {
                }
            }
        };
        backToBack();

        ValueSearchEngine engine;
        qint64 found = 0;
        QEventLoop loop;
        QObject::connect(&engine, &ValueSearchEngine::Found, [&] { ++found; });
        QObject::connect(&engine, &ValueSearchEngine::Finished, &loop, &QEventLoop::quit);
        t.restart();
        engine.Start(db, request);
        loop.exec();
        const double search = t.elapsed() / 1000.0;
        t.restart();
        backToBack();
        const double direct = t.elapsed() / 1000.0;

        std::printf("statements back to back: %.3f s, %lld objects with matches\n", direct, static_cast<long long>(matches));
        std::printf("value search:            %.3f s, %lld objects with matches\n", search, static_cast<long long>(found));
        const double ratio = search / direct;
        std::printf("ratio %.3f (target 1.1 or less: %s)\n", ratio, BenchVerdict::Of(ratio <= 1.1));
        // Each generated table holds the text once it has that many rows: a search that
        // finds none of them found nothing right, however alike both runs are.
        const qint64 expected = rows >= 4242 ? tables : 0;
        if (matches < expected)
            std::fprintf(stderr, "expected at least %lld objects with matches\n", static_cast<long long>(expected));
        return BenchSmoke::Exit(matches >= expected && found == matches, ratio <= 1.1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", OraError::TextOf(e).toUtf8().constData());
        return 2;
    }
}
