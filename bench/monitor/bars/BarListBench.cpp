// A 5,000-row ranked multi-bar list (the datafile view's seven columns, two segments a row,
// status pictures) scrolled page by page, each page painted. Beside it the same grid with
// the same texts and no bars, pictures or bar painting. Target: the bar list within 1.5
// times the bare grid.
//
//   bench_bar_list [rows]     (default 5000)
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kCols = 7;
const int kWidths[kCols] = {600, 4000, 1200, 1200, 1000, 1200, 3000};

double Made(int i, int salt)
{
    const double t = std::sin(i * 12.9898 + salt * 78.233) * 43758.5453;
    return t - std::floor(t);
}

void Columns(FlexGrid* g, int rows)
{
    g->setRows(rows + 1);
    g->setCols(kCols);
    for (int c = 0; c < kCols; ++c)
        g->setColWidth(c, kWidths[c]);
    const char* headers[] = {"", "FILE_NAME", "PHYBLKRD", "PHYBLKWRT", "PCT", "BLKRW", ""};
    for (int c = 0; c < kCols; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
        g->setColAlignment(c, c == 1 ? 1 : 7);
    }
}

QStringList Cells(int r)
{
    const double reads = std::floor(Made(r, 1) * 90000);
    const double writes = std::floor(Made(r, 2) * 30000);
    return {QString::number(r), QStringLiteral("/u02/oradata/PROD/data%1.dbf").arg(r, 4, 10, QLatin1Char('0')),
            QString::number(reads), QString::number(writes), QString::number(Made(r, 3) * 30, 'f', 2),
            QString::number(reads + writes)};
}

// Every page from the top to the bottom, painted as the screen would; milliseconds.
double ScrollPages(FlexGrid* g, QImage& canvas, int* pages)
{
    QElapsedTimer t;
    t.start();
    *pages = 0;
    const int step = std::max(1, g->VisibleRows());
    for (int top = 1; top < g->Rows(); top += step) {
        g->setTopRow(top);
        QPainter p(&canvas);
        g->render(&p);
        ++*pages;
    }
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;
    const QSize size(1000, 600);

    ucHMBar list;
    list.resize(size);
    list.show();
    list.ResetValue();
    list.bColumn = 5;
    list.gShowAsTime = false;
    list.SetNumBar(rows, 2);
    list.SetBarName(0, QStringLiteral("reads"), OleColor::Rgb(0, 0, 255));
    list.SetBarName(1, QStringLiteral("writes"), OleColor::Rgb(0, 255, 0));
    FlexGrid* g = list.GetFlex();
    g->setRedraw(false);
    Columns(g, rows);
    for (int r = 1; r <= rows; ++r) {
        const QStringList cells = Cells(r);
        for (int c = 0; c < cells.size(); ++c)
            g->setTextMatrix(r, c, cells[c]);
        g->setRowData(r, r % 3);
        list.SetBarValue(r, {cells[2].toDouble(), cells[3].toDouble()});
    }
    g->setRedraw(true);
    list.DrawBar();

    // The bare grid: the texts the list shows, totals included, and nothing else.
    FlexGrid bare;
    bare.resize(size);
    bare.show();
    Columns(&bare, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < kCols - 1; ++c)
            bare.setTextMatrix(r, c, g->TextMatrix(r, c));
    app.processEvents();

    QImage canvas(size, QImage::Format_RGB32);
    double bestList = -1, bestBare = -1;
    int pages = 0;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const double l = ScrollPages(g, canvas, &pages);
        const double b = ScrollPages(&bare, canvas, &pages);
        bestList = bestList < 0 ? l : std::min(bestList, l);
        bestBare = bestBare < 0 ? b : std::min(bestBare, b);
    }
    std::printf("bar list: %d rows, %d pages of %d rows (best of %d rounds)\n", rows, pages, g->VisibleRows(), rounds);
    std::printf("  bar list  %7.3f ms per page\n", bestList / pages);
    std::printf("  bare grid %7.3f ms per page\n", bestBare / pages);
    const double ratio = bestList / bestBare;
    std::printf("  ratio %.2f (target 1.50 or less: %s)\n", ratio, BenchVerdict::Of(ratio <= 1.5));
    return BenchSmoke::Exit(true, ratio <= 1.5);
}
