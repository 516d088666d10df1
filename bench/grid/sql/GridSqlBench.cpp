// Fills the general grid with 100,000 rows of 10 columns from the embedded demo database
// through FillGridFromSQL, then sorts by a numeric and a text column, printing each time.
// Targets: fill under 1 s, each sort under 0.3 s.
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "objects/MyGridFillTarget.h"

#include "common/ResultFillers.h"
#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("create table gbench (id number, amount number(10,2), name varchar2(30),"
                                  " c4 varchar2(30), c5 number, c6 varchar2(30), c7 number, c8 varchar2(30),"
                                  " c9 number, c10 varchar2(30))"));
    db->ExecuteSQL(QStringLiteral("insert into gbench with n(i) as (select 1 from dual union all select i + 1 from n"
                                  " where i < %1) select i, mod(i * 7919, 100000) / 100.0, 'Name ' || mod(i * 104729, 9973),"
                                  " 'text ' || mod(i, 97), mod(i, 1000), 'row', i * 3, 'abcdefghij', -i, 'end' from n")
                       .arg(rows));

    ucMyGrid grid;
    grid.resize(1000, 700);
    grid.show();
    app.processEvents();
    MyGridFillTarget target(&grid);

    QElapsedTimer t;
    t.start();
    FillGridFromSQL(db, QStringLiteral("select * from gbench"), &target);
    app.processEvents();
    const qint64 fill = t.elapsed();
    grid.SetAllowRowSort(true);

    t.restart();
    grid.OnHeaderClick(2);
    app.processEvents();
    const qint64 sortNumeric = t.elapsed();
    t.restart();
    grid.OnHeaderClick(3);
    app.processEvents();
    const qint64 sortText = t.elapsed();

    std::printf("rows %d x cols %d (grid holds %d)\n", rows, grid.cols(), grid.rows());
    std::printf("fill through FillGridFromSQL %6lld ms (target < 1000: %s)\n", (long long)fill, BenchVerdict::Of(fill < 1000));
    std::printf("sort numeric                 %6lld ms (target < 300: %s)\n", (long long)sortNumeric,
                BenchVerdict::Of(sortNumeric < 300));
    std::printf("sort text                    %6lld ms (target < 300: %s)\n", (long long)sortText, BenchVerdict::Of(sortText < 300));
    return BenchSmoke::Exit(grid.rows() == rows, fill < 1000 && sortNumeric < 300 && sortText < 300);
}
