#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/WorkerThread.h"
#include "sql/engine/RecordSetCall.h"
#include "sql/engine/WorksheetRunState.h"

#include <QTimer>

#include <gtest/gtest.h>

// Stop pressed while the statement still waits for its session, before it reaches the demo
// instance: the statement is cancelled once it starts instead of running on.
TEST(RecordSetCall, AStopBeforeTheStatementReachesTheDatabaseEndsIt)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    WorkerThread worker;
    WorksheetRunState state;
    RecordSetCall call(worker, state);

    session->CallMutex().lock();
    QTimer::singleShot(50, [&] {
        call.Cancel();
        session->CallMutex().unlock();
    });
    // Without the cancel the query runs for hours; this ends the test all the same.
    bool ranOn = false;
    QTimer::singleShot(20000, [&] {
        ranOn = true;
        db->Cancel();
    });
    const QString result = call.GetRecordSet(
        db,
        QStringLiteral("select count(*) from employees a, employees b, employees c, employees d, employees e, employees f,"
                       " employees g, employees h"),
        0);
    EXPECT_FALSE(ranOn);
    EXPECT_TRUE(result.startsWith(QStringLiteral("ORA-01013: "))) << result.toStdString();
}
