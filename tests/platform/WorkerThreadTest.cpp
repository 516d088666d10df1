#include "platform/WorkerThread.h"

#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

TEST(WorkerThread, WaitKeepsTheEventLoopRunningAndRefusesASecondStart)
{
    WorkerThread w;
    std::atomic<bool> release{false};
    Qt::HANDLE workerThread = nullptr;
    ASSERT_TRUE(w.Start([&] {
        workerThread = QThread::currentThreadId();
        while (!release)
            QThread::msleep(1);
    }));
    EXPECT_TRUE(w.IsRunning());
    EXPECT_FALSE(w.Start([] {}));

    // Only a live event loop can fire this timer, and only it lets the work finish.
    bool ticked = false;
    QTimer::singleShot(20, [&] {
        ticked = true;
        EXPECT_FALSE(w.Wait()); // re-entry from inside the wait is refused
        release = true;
    });
    EXPECT_TRUE(w.Wait());
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(w.IsRunning());
    EXPECT_NE(workerThread, QThread::currentThreadId());

    int n = 0;
    EXPECT_TRUE(w.Run([&] { n = 42; }));
    EXPECT_EQ(n, 42);
}

TEST(WorkerThread, AWorkerDestroyedDuringItsOwnWaitEndsThatWait)
{
    auto* w = new WorkerThread;
    std::atomic<bool> release{false};
    ASSERT_TRUE(w->Start([&] {
        while (!release)
            QThread::msleep(1);
    }));
    // What a window closed during a load does to the worker it owns.
    QTimer::singleShot(20, [&] {
        release = true;
        delete w;
    });
    EXPECT_FALSE(w->Wait()); // returns, and touches the gone worker no more
}

TEST(WorkerThread, NothingStartsBeforeTheWaitForTheLastWorkHasReturned)
{
    WorkerThread w;
    std::atomic<bool> release{false};
    ASSERT_TRUE(w.Start([&] {
        while (!release)
            QThread::msleep(1);
    }));
    bool refused = false;
    QTimer::singleShot(20, [&] {
        release = true;
        while (w.IsRunning())
            QThread::msleep(1);
        // The work has ended, but the wait below has not returned to its caller: work started
        // now would outlive the caller's frame, whose values it uses.
        refused = !w.Start([] {});
    });
    EXPECT_TRUE(w.Wait());
    EXPECT_TRUE(refused);
    EXPECT_TRUE(w.Run([] {}));
}
