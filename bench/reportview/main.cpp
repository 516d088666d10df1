// How smoothly the report window's page view scrolls a long page: a wheel step while the
// rest of the page comes in (each step timed from the wheel event until the view is painted
// again, the loading work the event loop does in between included), and after the page is
// whole a drag of the scroll thumb from top to bottom and back, a frame a step. Pages of the
// table form (a list of sequences, nine columns) and of the source form (one procedure of many lines).
//   bench_report_view [rows] [width] [shots]   (10,000 rows, a view 1,600 pixels wide by default;
//   shots: a folder for pictures of the table page's top and middle as the view shows them,
//   beside the page laid out whole with its own collapsed-border tables, to compare looks)
#include "reports/ReportBrowserText.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPageWriter.h"

#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTable.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

struct Figures {
    double mean = 0, worst = 0;
    int over = 0; // frames over 50 ms
    int frames = 0;
};

Figures Of(const std::vector<double>& ms)
{
    Figures f;
    f.frames = int(ms.size());
    if (ms.empty())
        return f;
    f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    f.worst = *std::max_element(ms.begin(), ms.end());
    f.over = int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50; }));
    return f;
}

void Print(const char* what, const Figures& f, bool& holds)
{
    if (f.frames == 0) {
        // A page that goes in whole at once has no loading to scroll through.
        std::printf("  %-34s    0 frames: the page went in whole at once\n", what);
        return;
    }
    const bool ok = f.mean < 16 && f.over == 0;
    holds = holds && ok;
    std::printf("  %-34s %4d frames: mean %6.1f ms, worst %6.1f ms, %d over 50 ms (target mean under 16, none over 50: %s)\n",
                what, f.frames, f.mean, f.worst, f.over, BenchVerdict::Of(ok));
}

double Elapsed(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The window's pending paint done now, as the event loop would do it: only what changed.
void Paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// One wheel notch down over the view, then whatever the event loop does before the view is
// painted again.
double WheelStep(ReportPageView& view, int notches)
{
    QWidget* port = view.Browser()->viewport();
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    QElapsedTimer t;
    t.start();
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    // What the step uncovered painted now, then the loading work the event loop has waiting:
    // the wait the user sees until the next step can show.
    Paint();
    QApplication::processEvents();
    return Elapsed(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000;
    const int width = argc > 2 ? QByteArray(argv[2]).toInt() : 1600;
    const QString shots = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    BenchHome home;
    bool holds = true;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        BenchTable::Fill(*db, rows, QStringLiteral("'a < b & c ' || mod(i, 97)"), QStringLiteral("'plain'"));
        auto page = [&](bool source) {
            ReportPageWriter::Options o;
            o.folder = QFileInfo(home.FilePath(QStringLiteral("x"))).absolutePath();
            ReportPageWriter writer(db, o);
            writer.OpenFile();
            if (source)
                writer.WriteSource(QStringLiteral("select 'BENCH_PROC' name, '  x := ' || c4 || ';' || chr(10) text from bench order by c1"),
                                   QStringLiteral("Source"), 1);
            else
                writer.WriteTable(QStringLiteral("select 'DEMO' sequence_owner, 'SEQ_' || c1 sequence_name, 1 min_value,"
                                                 " 9999999999999999999999999999 max_value, 1 increment_by, 'N' cycle_flag,"
                                                 " 'N' order_flag, 20 cache_size, c1 last_number from bench order by c1"),
                                  QString());
            writer.CloseFile();
            return writer.PageFile();
        };
        for (bool source : {false, true}) {
            const QString path = page(source);
            QFile file(path);
            const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            QTextBrowser browser;
            ReportPageView view(&browser);
            browser.resize(width, 1000);
            browser.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            view.ShowPage(text, QUrl::fromLocalFile(path));
            view.Browser()->viewport()->repaint();
            const double first = Elapsed(t);
            std::vector<double> loading, wheel, drag;
            // Down while the rest comes in; up again once the end of what is in is reached.
            while (!view.Whole() && loading.size() < 5000) {
                QScrollBar* bar = view.Browser()->verticalScrollBar();
                loading.push_back(WheelStep(view, bar->value() >= bar->maximum() ? -1 : 1));
            }
            const double whole = Elapsed(t);
            QScrollBar* bar = view.Browser()->verticalScrollBar();
            if (!shots.isEmpty() && !source) {
                QTextBrowser file;
                file.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                file.resize(browser.size());
                file.show();
                file.document()->setBaseUrl(QUrl::fromLocalFile(path));
                // As the view would show it with the page's own collapsed-border tables.
                QString own = ReportBrowserText::ForBrowser(text);
                own.replace(QLatin1String(ReportBrowserText::kGridTable),
                            QLatin1String("<table border=\"1\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\">"));
                file.setHtml(own);
                for (const auto& [name, fraction] : {std::pair<const char*, double>{"top", 0.0}, {"middle", 0.5}}) {
                    bar->setValue(int(bar->maximum() * fraction));
                    file.verticalScrollBar()->setValue(bar->value());
                    QApplication::processEvents();
                    browser.grab().save(shots + QStringLiteral("/view-%1.png").arg(QLatin1String(name)));
                    file.grab().save(shots + QStringLiteral("/file-%1.png").arg(QLatin1String(name)));
                }
            }
            bar->setValue(0);
            QApplication::processEvents();
            for (int k = 0; k < 100; ++k)
                wheel.push_back(WheelStep(view, 1));
            // The thumb dragged down and back up, some 120 frames each way.
            const int steps = 120;
            for (int pass = 0; pass < 2; ++pass)
                for (int k = 0; k <= steps; ++k) {
                    const int value = int(qint64(bar->maximum()) * (pass == 0 ? k : steps - k) / steps);
                    QElapsedTimer f;
                    f.start();
                    bar->setValue(value);
                    Paint();
                    QApplication::processEvents();
                    drag.push_back(Elapsed(f));
                }
            std::printf("%s page of %lld rows: first rows shown in %.3f s, whole in %.3f s\n",
                        source ? "source" : "table", static_cast<long long>(rows), first / 1000, whole / 1000);
            Print("wheel step while loading", Of(loading), holds);
            Print("wheel step once whole", Of(wheel), holds);
            Print("thumb drag frame once whole", Of(drag), holds);
        }
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("targets %s\n", holds ? "hold" : "miss");
    return BenchSmoke::Exit(true, holds);
}
