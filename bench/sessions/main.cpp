// Two measures of the session monitor and the shared demo instance:
//  1. a 10,000-session list filled from the scripted driver (query, worker, icons, bars drawn)
//     beside a bare tree grid filled with the same cells without icons or bars: within 1.5x;
//  2. 100,000 short statements on DEMO with the instance's publisher running beside the same
//     with it stopped: within 1.05x.
//   bench_sessions [sessions] [statements]
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "BenchVerdict.h"
#include "common/ImageLists.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/SessionListQuery.h"
#include "dba/sessions/ucSessionList.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedPublisher.h"
#include "support/ora/ScriptedDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The list: refresh through the scripted driver, its worker and the fill, then one paint of
// the grid, which draws the icons and the bars of the rows in view.
double ListFill(ucSessionList& list)
{
    QElapsedTimer t;
    t.start();
    list.Refresh();
    list.WaitUntilIdle();
    list.Grid()->grab();
    // Its window's own repaint is the list's: left over, it would fall to the next measure.
    QCoreApplication::processEvents();
    return t.elapsed();
}

// The same cells into a bare grid, read from the same driver on this thread.
double BareFill(ucMyGrid3& grid, const OraDatabasePtr& db, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QVector<QStringList> rows;
    QStringList captions;
    {
        auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
        for (int c = 0; c < dyn->Fields().Count(); ++c)
            captions << dyn->Fields()[c].Name();
        for (; !dyn->IsEOF(); dyn->MoveNext()) {
            QStringList cells;
            for (int c = 0; c < dyn->Fields().Count(); ++c)
                cells << dyn->Fields()[c].Value().ToInvariantString();
            rows << cells;
        }
    }
    grid.SetRedraw(false);
    grid.Clear(true, true, false, true);
    grid.setCols(int(captions.size()));
    grid.setRows(int(rows.size()));
    for (int c = 0; c < captions.size(); ++c)
        grid.SetTextMatrix(0, c + 1, captions[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetTextMatrix(r + 1, c + 1, rows[r][c]);
    grid.AutosizeCols(50);
    grid.SetRedraw(true);
    grid.grab();
    // The same for the bare grid's window, which the list's wait for its worker paid before.
    QCoreApplication::processEvents();
    return t.elapsed();
}

// correct: every session listed; fast: within the limit.
void SessionListBench(int sessions, bool& correct, bool& fast)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("BENCH"), QStringLiteral("bench"), QStringLiteral("x"));
    const QString sql = SessionListQuery::Compose(QStringLiteral("Using CPU"), QString(), QStringLiteral("19.0.0.0.0"), {}).sql;
    QVector<OraColumnInfo> cols;
    for (const char* name : {"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT", "VALUE"})
        cols << ScriptedDriver::Column(QLatin1String(name), QByteArray("SID SERIAL# VALUE").contains(name) ? 2 : 1);
    QVector<QVector<OraValue>> rows;
    for (int i = 0; i < sessions; ++i)
        rows.append({qint64(10 + i), qint64(1 + i % 9), QStringLiteral("USER%1").arg(i % 37), QStringLiteral("host%1").arg(i % 11),
                     QStringLiteral("trelvic"), QStringLiteral("module %1").arg(i % 5), QString(),
                     i % 3 ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"),
                     i % 50 ? OraValue() : OraValue(QStringLiteral("00007FFD00000010")), qint64((i * 7919) % 100000)});
    driver->OnQuery(sql, cols, rows);

    ucSessionList list;
    list.oraDatabase = db;
    QObject::connect(&list, &ucSessionList::GetRefreshType, [](QString& k) { k = QStringLiteral("Using CPU"); });
    list.resize(1200, 800);
    list.show();
    ucMyGrid3 bare;
    bare.resize(1200, 800);
    bare.show();
    std::vector<double> ours, theirs;
    for (int run = 0; run < 5; ++run) {
        ours.push_back(ListFill(list));
        theirs.push_back(BareFill(bare, db, sql));
    }
    const double o = Median(ours), t = Median(theirs), ratio = o / std::max(1.0, t);
    fast = ratio <= 1.5;
    std::printf("session list, %d sessions: list %.0f ms, bare grid %.0f ms, ratio %.2f (limit 1.50: %s)\n", sessions, o, t, ratio,
                BenchVerdict::Of(fast));
    std::fflush(stdout);
    correct = list.Grid()->rows() == sessions;
}

int Rows(const OraDatabasePtr& db, const QString& sql)
{
    int n = 0;
    for (auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly); !dyn->IsEOF(); dyn->MoveNext())
        ++n;
    return n;
}

void PublisherBench(int statements, bool& correct, bool& fast)
{
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE BENCH_ROW (ID NUMBER PRIMARY KEY, N NUMBER)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO BENCH_ROW VALUES (1, 0)"));
    // Rounds in turn, so that a busy moment of the machine falls on both alike.
    std::vector<double> running, stopped;
    const int round = statements / 5;
    for (int r = 0; r < 5; ++r) {
        EmbeddedPublisher::Get().SetPaused(false);
        running.push_back(BenchTiming::ShortStatements(db, round));
        EmbeddedPublisher::Get().SetPaused(true);
        stopped.push_back(BenchTiming::ShortStatements(db, round));
    }
    EmbeddedPublisher::Get().SetPaused(false);
    double on = 0, off = 0;
    for (double v : running)
        on += v;
    for (double v : stopped)
        off += v;
    const double ratio = on / std::max(1.0, off);
    fast = ratio <= 1.05;
    std::printf("%d statements on DEMO: publisher running %.0f ms, stopped %.0f ms, ratio %.3f (limit 1.05: %s)\n", round * 5, on,
                off, ratio, BenchVerdict::Of(fast));
    correct = Rows(db, QStringLiteral("SELECT N FROM BENCH_ROW WHERE ID = 1")) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before anything reads the program folder: the demo instance is made in a folder of its own.
    BenchHome home;
    QApplication app(argc, argv);
    ImageLists::Register();
    const int sessions = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int statements = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    bool listCorrect = false, listFast = false, publisherCorrect = false, publisherFast = false;
    SessionListBench(sessions, listCorrect, listFast);
    PublisherBench(statements, publisherCorrect, publisherFast);
    return BenchSmoke::Exit(listCorrect && publisherCorrect, listFast && publisherFast);
}
