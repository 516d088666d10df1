// Fills the general grid with 100,000 rows of 10 columns, then sorts it by a numeric and a
// text column, printing the time of each step. Targets: fill under 1 s, each sort under 0.3 s.
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "controls/grid/GridSortValue.h"
#include "controls/grid/ucMyGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Whether the grid holds every row of data once, each row's cells as written (in any order
// of rows), and its numeric column c, when given, in order one way or the other.
bool Holds(const ucMyGrid& grid, const std::vector<QStringList>& data, int numeric = 0)
{
    const int rows = int(data.size());
    std::vector<bool> seen(data.size(), false);
    int up = 0, down = 0;
    for (int r = 1; r <= rows; ++r) {
        bool ok = false;
        const int id = grid.TextMatrix(r, 1).toInt(&ok);
        if (!ok || id < 1 || id > rows || seen[size_t(id - 1)])
            return false;
        seen[size_t(id - 1)] = true;
        const QStringList& row = data[size_t(id - 1)];
        for (int c = 0; c < row.size(); ++c)
            if (grid.TextMatrix(r, c + 1) != row[c])
                return false;
        if (numeric && r > 1) {
            const double a = grid.TextMatrix(r - 1, numeric).toDouble(), b = grid.TextMatrix(r, numeric).toDouble();
            up += a < b;
            down += a > b;
        }
    }
    return !(up && down);
}

} // namespace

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
    bool correct = Holds(grid, data);
    std::printf("  rows %lld ms, texts %lld ms, autosize %lld ms, redraw %lld ms\n", (long long)tRows,
                (long long)(tTexts - tRows), (long long)(tAutosize - tTexts), (long long)(fill - tAutosize));

    t.restart();
    grid.OnHeaderClick(2);
    app.processEvents();
    const qint64 sortNumeric = t.elapsed();
    correct = Holds(grid, data, 2) && correct;

    t.restart();
    grid.OnHeaderClick(3);
    app.processEvents();
    const qint64 sortText = t.elapsed();
    correct = Holds(grid, data) && correct;

    t.restart();
    grid.OnHeaderClick(4);
    app.processEvents();
    const qint64 sortDate = t.elapsed();
    correct = Holds(grid, data) && correct;

    std::printf("rows %d x cols %d\n", rows, cols);
    std::printf("fill          %6lld ms (target < 1000: %s)\n", (long long)fill, BenchVerdict::Of(fill < 1000));
    std::printf("sort numeric  %6lld ms (target < 300: %s)\n", (long long)sortNumeric, BenchVerdict::Of(sortNumeric < 300));
    std::printf("sort text     %6lld ms (target < 300: %s)\n", (long long)sortText, BenchVerdict::Of(sortText < 300));
    std::printf("sort date     %6lld ms\n", (long long)sortDate);
    if (!correct)
        std::fprintf(stderr, "the grid does not hold the rows it was given, or a sort lost their order\n");
    return BenchSmoke::Exit(correct, fill < 1000 && sortNumeric < 300 && sortText < 300);
}
