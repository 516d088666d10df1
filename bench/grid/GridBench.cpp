// Fills the general grid with 100,000 rows of 10 columns, then sorts it by a numeric and a
// text column, printing the time of each step. Targets: fill under 1 s, each sort under 0.3 s.
#include "BenchSmoke.h"
#include "controls/grid/GridSortValue.h"
#include "controls/grid/ucMyGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int cols = 10;

    // The cell texts are made first, so the fill times the grid alone.
    QRandomGenerator rng(20261216);
    static const char* words[] = {"SYSTEM", "users", "Orders", "order_items", "Customers", "audit$",
                                  "LOB_DATA", "temp", "Undo", "sysaux"};
    std::vector<QStringList> data(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList& row = data[size_t(r)];
        row.reserve(cols);
        row << QString::number(r + 1);
        row << QString::number(rng.bounded(1000000) / 100.0, 'f', 2);
        row << QString::fromLatin1(words[rng.bounded(10)]) + QString::number(rng.bounded(5000));
        row << QStringLiteral("2026-%1-%2 10:%3:00")
                   .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                   .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'))
                   .arg(rng.bounded(60), 2, 10, QLatin1Char('0'));
        for (int c = 4; c < cols; ++c)
            row << QStringLiteral("value %1/%2").arg(rng.bounded(100000)).arg(c);
    }

    ucMyGrid grid;
    grid.resize(1000, 700);
    grid.show();
    app.processEvents();

    QElapsedTimer t;
    t.start();
    grid.SetRedraw(false);
    grid.Clear(true);
    grid.SetCols(cols);
    for (int c = 1; c <= cols; ++c)
        grid.SetTextMatrix(0, c, QStringLiteral("COL%1").arg(c));
    grid.SetColumnSortType(2, GridSortType::Numeric);
    grid.SetColumnSortType(4, GridSortType::Date);
    grid.SetRows(rows);
    const qint64 tRows = t.elapsed();
    for (int r = 0; r < rows; ++r) {
        const QStringList& row = data[size_t(r)];
        for (int c = 0; c < cols; ++c)
            grid.SetTextMatrix(r + 1, c + 1, row[c]);
    }
    const qint64 tTexts = t.elapsed();
    grid.AutosizeCols(60);
    const qint64 tAutosize = t.elapsed();
    grid.SetRedraw(true);
    app.processEvents();
    const qint64 fill = t.elapsed();
    std::printf("  rows %lld ms, texts %lld ms, autosize %lld ms, redraw %lld ms\n", (long long)tRows,
                (long long)(tTexts - tRows), (long long)(tAutosize - tTexts), (long long)(fill - tAutosize));

    t.restart();
    grid.OnHeaderClick(2);
    app.processEvents();
    const qint64 sortNumeric = t.elapsed();

    t.restart();
    grid.OnHeaderClick(3);
    app.processEvents();
    const qint64 sortText = t.elapsed();

    t.restart();
    grid.OnHeaderClick(4);
    app.processEvents();
    const qint64 sortDate = t.elapsed();

    std::printf("rows %d x cols %d\n", rows, cols);
    std::printf("fill          %6lld ms (target < 1000)\n", (long long)fill);
    std::printf("sort numeric  %6lld ms (target < 300)\n", (long long)sortNumeric);
    std::printf("sort text     %6lld ms (target < 300)\n", (long long)sortText);
    std::printf("sort date     %6lld ms\n", (long long)sortDate);
    return BenchSmoke::Exit(true, fill < 1000 && sortNumeric < 300 && sortText < 300);
}
