// A search matching 100,000 objects in the object search window on the demo instance: the
// time until its first rows show, and the time until it stands on the last row, against the
// same rows fetched through the database layer alone.
#include "BenchCatalog.h"
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "common/ImageLists.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "schema/tools/ObjectSearchSql.h"
#include "schema/tools/SearchResultModel.h"
#include "schema/tools/frmViewAllObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <functional>

#include <cstdio>
#include <vector>

namespace {
// Calls back after each paint of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* w, std::function<void()> painted) : m_painted(std::move(painted)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, this, m_painted); // once the paint has been done; never after the watch
        return false;
    }

private:
    std::function<void()> m_painted;
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    ImageLists::Register();
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    const OraDatabasePtr db = BenchCatalog::Sequences("BENCH_FIND_", count);
    if (!db)
        return 2;

    // The database layer alone: the listing the search button runs, every row read.
    ObjectSearchSql::Search search;
    search.text = QStringLiteral("BENCH_FIND_");
    const ObjectSearchSql::Listing listing = ObjectSearchSql::NodeListing(search, ObjectSearchSql::Node{});
    qint64 rows = 0;
    const auto fetch = [&] {
        BenchTiming::Bind(db, listing.query.binds);
        rows = BenchTiming::ReadAll(db, listing.query.sql, 8);
    };
    fetch(); // both measurements start from warm files

    // What the server alone takes to give the first rows (the sort of every match).
    std::vector<qint64> opens;
    for (int i = 0; i < 3; ++i)
        opens.push_back(BenchTiming::OnWorker([&] {
            BenchTiming::Bind(db, listing.query.binds);
            (void)db->CreateDynaset(listing.query.sql, 0);
        }));

    std::vector<qint64> firstRows;
    int shown = 0, firstShown = 0;
    bool onLast = false;
    const BenchTiming::Medians m = BenchTiming::Rounds("window", fetch, [&](qint64& stall) {
        frmViewAllObject w;
        w.oraDatabase = db;
        w.oraSession = db->Session();
        w.username = QStringLiteral("DEMO");
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        w.SearchText()->setText(search.text);
        // The first rows count as shown when the grid paints after taking them; the current
        // row's record is read after that, with the window live.
        QElapsedTimer first;
        qint64 firstMs = -1;
        bool reset = false;
        QObject::connect(w.Results(), &QAbstractItemModel::modelReset, [&] { reset = true; });
        PaintWatch watch(w.ResultGrid()->viewport(), [&] {
            if (reset && firstMs < 0 && w.Results()->rowCount() > 0) {
                firstMs = first.elapsed();
                firstShown = w.Results()->rowCount();
            }
        });
        // The listing and the row jump come back by queued call.
        const auto answered = [&w] {
            QElapsedTimer waited;
            waited.start();
            // Blocking, not spinning: pinned to one processor, a spinning wait would take the
            // worker's time (the stall timer's ticks wake it meanwhile).
            while (w.Busy() && waited.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QApplication::processEvents(); // the grid paints, if it has not yet
        };
        const qint64 ms = BenchTiming::WithStall(
            [&] {
                first.start();
                w.SearchClick();
                answered();
                w.ResultToolbarClick(QStringLiteral("last"));
                answered();
            },
            stall);
        firstRows.push_back(firstMs);
        shown = w.Results()->rowCount();
        onLast = w.ResultGrid()->currentIndex().row() == shown - 1;
        return ms;
    });
    const qint64 firstMs = BenchTiming::Median(firstRows);
    std::printf("rows fetched %lld, rows first shown %d, rows at Last %d\n", rows, firstShown, shown);
    std::printf("database layer alone: %lld ms (median)\n", m.layer);
    std::printf("first rows shown: %lld ms (median; the layer opens the query in %lld ms)\n", firstMs,
                BenchTiming::Median(opens));
    std::printf("search to Last: %lld ms (median, %.2f times)\n", m.shown, m.layer ? double(m.shown) / m.layer : 0.0);
    std::printf("longest event-loop stall: %lld ms (median of the rounds' longest)\n", m.stall);
    const bool correct = rows == count && shown == rows && onLast && firstShown == qMin<qint64>(rows, SearchResultModel::kFirstRows);
    const bool fast = firstMs <= 200 && m.shown <= 1.5 * m.layer;
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
