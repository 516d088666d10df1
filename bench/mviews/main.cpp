// A fast refresh of a materialized view after single-row changes to its master, against a
// complete refresh of the same view, on the demo instance through the database layer, in
// the same run: 100,000 master rows and 10,000 changes unless told otherwise. The view must
// equal its query after each refresh.
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
QStringList Rows(const OraDatabasePtr& db, const QString& sql)
{
    QStringList out;
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    while (!dyn->IsEOF()) {
        QStringList cells;
        for (int i = 0; i < dyn->Fields().Count(); ++i)
            cells << dyn->Fields()[i].Value().ToInvariantString();
        out << cells.join(u'|');
        dyn->MoveNext();
    }
    return out;
}

double Seconds(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const qint64 changes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 10000;
    BenchHome home;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table bench_master (id number primary key, grp number, name varchar2(30), amount number(10,2))"));
        db->ExecuteSQL(QStringLiteral("insert into bench_master with n(i) as (select 1 from dual union all select i + 1 from n where i < %1)"
                                      " select i, mod(i, 100), 'name ' || i, mod(i * 7, 1000) from n")
                           .arg(rows));
        db->ExecuteSQL(QStringLiteral("create materialized view log on bench_master with primary key including new values"));
        db->ExecuteSQL(QStringLiteral("create materialized view bench_mv refresh fast on demand as"
                                      " select id, grp, name, amount from bench_master where grp < 50"));
        const QString view = QStringLiteral("select id, grp, name, amount from bench_mv order by id");
        const QString query = QStringLiteral("select id, grp, name, amount from bench_master where grp < 50 order by id");

        const double complete = Seconds([&] { db->ExecuteSQL(QStringLiteral("begin dbms_mview.refresh('BENCH_MV', 'C'); end;")); });
        bool correct = Rows(db, view) == Rows(db, query);

        // Single-row changes, each its own statement: updates, inserts and deletes spread over the table.
        const qint64 step = qMax<qint64>(1, rows / qMax<qint64>(1, changes));
        for (qint64 i = 0; i < changes; ++i) {
            const qint64 id = 1 + (i * step) % rows;
            switch (i % 4) {
            case 0:
            case 1:
                db->ExecuteSQL(QStringLiteral("update bench_master set amount = amount + 1, grp = mod(grp + %2, 100) where id = %1")
                                   .arg(id)
                                   .arg(i % 2 ? 0 : 1));
                break;
            case 2:
                db->ExecuteSQL(QStringLiteral("insert into bench_master values (%1, %2, 'new', 1)").arg(rows + i).arg(i % 100));
                break;
            default:
                db->ExecuteSQL(QStringLiteral("delete from bench_master where id = %1").arg(id));
            }
        }
        const QString logged = Rows(db, QStringLiteral("select count(*) from mlog$_bench_master")).value(0);
        const double fast = Seconds([&] { db->ExecuteSQL(QStringLiteral("begin dbms_mview.refresh('BENCH_MV', 'F'); end;")); });
        correct = correct && Rows(db, view) == Rows(db, query)
                  && Rows(db, QStringLiteral("select count(*) from mlog$_bench_master")).value(0) == QLatin1String("0");
        std::printf("complete refresh of %lld master rows: %.3f s\n", static_cast<long long>(rows), complete);
        std::printf("fast refresh after %lld single-row changes (%s log rows): %.3f s\n", static_cast<long long>(changes),
                    logged.toUtf8().constData(), fast);
        std::printf("ratio:   %.2f (fast / complete; target at most 0.5: %s)\n", fast / complete,
                    BenchVerdict::Of(fast <= 0.5 * complete));
        std::printf("view equals its query after both refreshes: %s\n", correct ? "yes" : "NO");
        db->ExecuteSQL(QStringLiteral("drop materialized view bench_mv"));
        db->ExecuteSQL(QStringLiteral("drop materialized view log on bench_master"));
        db->ExecuteSQL(QStringLiteral("drop table bench_master"));
        return BenchSmoke::Exit(correct, fast <= 0.5 * complete);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
