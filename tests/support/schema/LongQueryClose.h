#pragma once

#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/tools/ToolWindow.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

// Holds w's session with a statement that takes hours unless broken (the demo's employees
// eight times over, into table), asks ask meanwhile and closes the window: the ask returned
// without waiting, the window goes at once, the statement is broken and nothing is shown.
inline void ExpectACloseDuringALongQueryBreaksIt(ToolWindow* w, QMdiSubWindow* frame, const RecordingDialogs& dialogs,
                                                 const QString& table, const std::function<void()>& ask)
{
    const OraDatabasePtr db = w->oraDatabase;
    const std::thread::id worker = w->Worker().Queue().ThreadId();
    int answers = 0;
    w->RunOnSession(
        [table](const OraDatabasePtr& d) {
            d->CreateSql("CREATE TABLE " + table + " AS SELECT COUNT(*) n FROM employees a, employees b, employees c,"
                         " employees d, employees e, employees f, employees g, employees h",
                         2);
        },
        [&](const QString&) { ++answers; });
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().WhileHeldBy(worker, [] {}); }));
    const QPointer<QMdiSubWindow> alive(frame);
    // what waited for its answer would still be loading when this closes the window
    QTimer::singleShot(5000, frame, [frame] { frame->close(); });
    ask();
    ASSERT_TRUE(alive && frame->isVisible()) << "the request waited for the long statement";
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WaitFor([&] { return !alive; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return !db->Session()->CallMutex().WhileHeldBy(worker, [] {}); }, 20000));
    Pump(50);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM user_tables WHERE table_name = '" + table.toUpper() + "'"), QStringList{"0"});
}
