// A search, or a row load, started again just as the last one ends, while its work is still
// on its way out (the window starts the next one from the ending it was sent): the start
// queues at once, on the demo instance, and runs no event loop in which a second click could
// start yet another.
#include "valuesearch/MatchingRowsLoader.h"
#include "valuesearch/ValueSearchEngine.h"

#include "ora/OraDatabase.h"
#include "ora/OraSession.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Holds the worker inside its ending, the first time, until go is set (ten seconds at most).
void HoldFirstEnding(std::atomic<int>& endings, std::atomic<bool>& inEnding, std::atomic<bool>& go)
{
    if (endings++ > 0)
        return;
    inEnding = true;
    for (int i = 0; i < 10000 && !go; ++i)
        QThread::msleep(1);
}

void PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
}

} // namespace

TEST(SearchRestart, ASearchStartedWhileTheLastOneEndsQueuesWithoutRunningTheEventLoop)
{
    std::atomic<int> endings{0};
    std::atomic<bool> inEnding{false}, go{false};
    bool pumped = false;
    const OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    ValueSearchEngine engine;
    QObject::connect(
        &engine, &ValueSearchEngine::Finished, &engine, [&](int, const QString&) { HoldFirstEnding(endings, inEnding, go); },
        Qt::DirectConnection);
    ValueSearchEngine::Request r;
    r.owner = "DEMO";
    r.text = "KING";
    ASSERT_TRUE(engine.Start(db, r));
    PumpUntil([&] { return bool(inEnding); });
    ASSERT_TRUE(inEnding);
    QTimer::singleShot(0, [&] {
        pumped = true;
        go = true;
    });
    EXPECT_TRUE(engine.Start(db, r));
    EXPECT_FALSE(pumped);
    go = true;
    PumpUntil([&] { return endings == 2; });
    EXPECT_EQ(endings, 2);
}

TEST(SearchRestart, ARowLoadStartedWhileTheLastOneEndsQueuesWithoutRunningTheEventLoop)
{
    std::atomic<int> endings{0};
    std::atomic<bool> inEnding{false}, go{false};
    bool pumped = false;
    qint64 rows = 0;
    const OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    MatchingRowsLoader loader;
    QObject::connect(
        &loader, &MatchingRowsLoader::Finished, &loader,
        [&](bool, bool, qint64 loaded, const QString&) {
            rows = loaded;
            HoldFirstEnding(endings, inEnding, go);
        },
        Qt::DirectConnection);
    MatchingRowsLoader::Request r;
    r.owner = "DEMO";
    r.object = "EMPLOYEES";
    r.text = "KING";
    ASSERT_TRUE(loader.Start(db, r));
    PumpUntil([&] { return bool(inEnding); });
    ASSERT_TRUE(inEnding);
    EXPECT_GT(rows, 0);
    QTimer::singleShot(0, [&] {
        pumped = true;
        go = true;
    });
    EXPECT_TRUE(loader.Start(db, r));
    EXPECT_FALSE(pumped);
    go = true;
    PumpUntil([&] { return endings == 2; });
    EXPECT_EQ(endings, 2);
}
