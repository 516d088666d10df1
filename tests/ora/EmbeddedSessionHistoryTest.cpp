// The demo's V$ACTIVE_SESSION_HISTORY: once a second every program samples its sessions that
// are in a call into the instance's shared state, so a reader sees the samples of every
// program; a wait's last sample carries its whole time; an hour of samples is kept.
#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedPublisher.h"
#include "ora/embedded/EmbeddedSessionSampler.h"
#include "support/EventWait.h"
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <future>

namespace {

const char* kUpdate = "UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 104";

QString Samples(const QString& sid, const QString& serial)
{
    return QStringLiteral("SELECT SAMPLE_ID, SESSION_STATE, EVENT, \"EVENT#\", WAIT_TIME, TIME_WAITED, \"CURRENT_OBJ#\","
                          " \"CURRENT_FILE#\", USER_ID, SQL_ID, SESSION_TYPE, PROGRAM FROM V$ACTIVE_SESSION_HISTORY"
                          " WHERE SESSION_ID = %1 AND \"SESSION_SERIAL#\" = %2 AND SESSION_STATE = 'WAITING' ORDER BY SAMPLE_ID")
        .arg(sid, serial);
}

// Checks the waiting samples of a session held about three seconds behind a row lock.
// The hold is timed from the moment the waiter is blocked: a loaded machine may start its
// statement late.
void WaitUntilBlocked(const OraDatabasePtr& dba, const QString& sid)
{
    ASSERT_TRUE(WaitFor([&] {
        return !Rows(dba, "SELECT 1 FROM V$SESSION WHERE BLOCKING_SESSION IS NOT NULL AND SID = " + sid).isEmpty();
    }, 10000)) << "session " << sid.toStdString() << " never blocked";
}

void ExpectHeldThreeSeconds(const OraDatabasePtr& dba, const QString& sid, const QString& serial, const QString& program)
{
    // The waiter's program closes the wait's last sample with its next publishing.
    QStringList rows;
    WaitFor([&] {
        rows = Rows(dba, Samples(sid, serial));
        return !rows.isEmpty() && rows.last().section('|', 5, 5).toLongLong() > 0;
    }, 15000);
    ASSERT_GE(rows.size(), 2) << rows.join('\n').toStdString();
    const QString event = Rows(dba, "SELECT \"EVENT#\" FROM V$EVENT_NAME WHERE NAME = 'enq: TX - row lock contention'").value(0);
    const QString table = Rows(dba, "SELECT OBJECT_ID FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'EMPLOYEES'"
                                    " AND OBJECT_TYPE = 'TABLE'").value(0);
    const QString user = Rows(dba, "SELECT USER_ID FROM ALL_USERS WHERE USERNAME = 'DEMO'").value(0);
    const QString sqlId = Rows(dba, QStringLiteral("SELECT SQL_ID FROM V$SQLAREA WHERE SQL_TEXT = '%1'").arg(kUpdate)).value(0);
    ASSERT_FALSE(table.isEmpty());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList c = rows[i].split('|');
        EXPECT_EQ(c.mid(1, 3), QStringList({"WAITING", "enq: TX - row lock contention", event}));
        EXPECT_EQ(c[4], "0");
        // Only the last sample of the wait holds its time, in microseconds.
        if (i + 1 < rows.size())
            EXPECT_EQ(c[5], "0") << rows[i].toStdString();
        else
            EXPECT_TRUE(c[5].toLongLong() >= 2500000 && c[5].toLongLong() < 15000000) << rows[i].toStdString();
        EXPECT_EQ(c.mid(6), QStringList({table, "0", user, sqlId, "FOREGROUND", program}));
    }
    // One sample a second: the ids of the wait follow each other.
    EXPECT_EQ(rows.last().section('|', 0, 0).toLongLong() - rows.first().section('|', 0, 0).toLongLong(), rows.size() - 1);
    // A window of the last minute, as the server's dates give it, holds them.
    EXPECT_EQ(Rows(dba, QStringLiteral("SELECT COUNT(*) FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID = %1"
                                       " AND SESSION_STATE = 'WAITING' AND SAMPLE_TIME >"
                                       " TO_DATE(TO_CHAR(SYSDATE - 60/86400, 'YYYY/MM/DD HH24:MI:SS'), 'YYYY/MM/DD HH24:MI:SS')")
                        .arg(sid)),
              QStringList{QString::number(rows.size())});
}

} // namespace

TEST(DemoSessionHistory, ASessionHeldInALockWaitOfAnotherProgramLeavesItsWaitingSamples)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr dba = Logon("system/manager");
    auto holderSession = OraSession::Create();
    OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    DemoPeer waiter;
    const DemoPeer::Answer logon = waiter.Logon();
    ASSERT_TRUE(logon.ok) << logon.text.toStdString();
    waiter.Send(QStringLiteral("exec ") + kUpdate);
    WaitUntilBlocked(dba, logon.text.section(' ', 0, 0));
    QThread::msleep(3200);
    holderSession->Rollback();
    EXPECT_TRUE(waiter.Receive().ok);
    ExpectHeldThreeSeconds(dba, logon.text.section(' ', 0, 0), logon.text.section(' ', 1, 1),
                           QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    waiter.Exit();
}

TEST(DemoSessionHistory, ASessionOfTheReadersProgramHeldByAnotherProgramLeavesItsWaitingSamples)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr dba = Logon("system/manager");
    DemoPeer holder;
    ASSERT_TRUE(holder.Logon().ok);
    ASSERT_TRUE(holder.Call("begin").ok);
    ASSERT_EQ(holder.Call("exec UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104").text, "1");
    OraDatabasePtr waiter = Logon("demo/demo");
    const QString sid = OwnSid(waiter);
    const QString serial = Rows(dba, "SELECT \"SERIAL#\" FROM V$SESSION WHERE SID = " + sid).value(0);
    auto update = std::async(std::launch::async, [&] { return ErrorCode([&] { waiter->ExecuteSQL(kUpdate); }); });
    const std::shared_ptr<void> stop(nullptr, [&](void*) { waiter->Cancel(); });
    WaitUntilBlocked(dba, sid);
    QThread::msleep(3200);
    ASSERT_TRUE(holder.Call("rollback").ok);
    ASSERT_EQ(update.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(update.get(), 0);
    ExpectHeldThreeSeconds(dba, sid, serial, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    holder.Exit();
}

TEST(DemoSessionHistory, SessionsBetweenCallsLeaveNoSamples)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr dba = Logon("system/manager");
    OraDatabasePtr idle = Logon("demo/demo");
    DemoPeer peer;
    const DemoPeer::Answer logon = peer.Logon();
    ASSERT_TRUE(logon.ok) << logon.text.toStdString();
    const QString sid = OwnSid(idle);
    const QString from = QDateTime::currentDateTime().addMSecs(200).toString("yyyy-MM-dd HH:mm:ss.zzz");
    QThread::msleep(2600);
    const QStringList seen = Rows(dba, QStringLiteral("SELECT SESSION_ID, TO_CHAR(SAMPLE_TIME, 'YYYY-MM-DD HH24:MI:SS.FF3')"
                                                      " FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID IN (%1, %2)")
                                           .arg(sid, logon.text.section(' ', 0, 0)));
    for (const QString& row : seen)
        EXPECT_LT(row.section('|', 1, 1), from) << row.toStdString();
    peer.Exit();
}

// A session asleep in DBMS_LOCK.SLEEP is in a call but waits idle, and the server's history
// keeps no idle waits: it leaves no sample, while a lock wait beside it is sampled meanwhile.
TEST(DemoSessionHistory, ASleepingSessionLeavesNoSamplesWhileAWaitBesideItDoes)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr dba = Logon("system/manager");
    OraDatabasePtr sleeper = Logon("demo/demo");
    const QString sleeperSid = OwnSid(sleeper);
    auto holderSession = OraSession::Create();
    OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    OraDatabasePtr waiter = Logon("demo/demo");
    const QString waiterSid = OwnSid(waiter);
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    auto sleep = std::async(std::launch::async, [&] { return ErrorCode([&] { sleeper->ExecuteSQL("BEGIN DBMS_LOCK.SLEEP(8); END;"); }); });
    ASSERT_TRUE(WaitFor([&] { return Rows(dba, "SELECT STATUS FROM V$SESSION WHERE SID = " + sleeperSid).value(0) == "ACTIVE"; }, 10000));
    // From the next second on: a sample of the sleeper's own earlier call may share this one.
    const QString asleep = Rows(dba, "SELECT TO_CHAR(SYSDATE + 1/86400, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL").value(0);
    auto update = std::async(std::launch::async, [&] { return ErrorCode([&] { waiter->ExecuteSQL(kUpdate); }); });
    const std::shared_ptr<void> stop(nullptr, [&](void*) {
        waiter->Cancel();
        holderSession->Rollback();
        update.wait();
        sleeper->Cancel();
        sleep.wait();
    });
    ASSERT_TRUE(WaitFor([&] {
        return Rows(dba, "SELECT COUNT(*) FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID = " + waiterSid).value(0).toInt() >= 2;
    }, 10000));
    ASSERT_NE(sleep.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the wait was sampled while the sleep ran";
    EXPECT_EQ(Rows(dba, "SELECT COUNT(*) FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID = " + sleeperSid
                            + " AND SAMPLE_TIME >= TO_DATE('" + asleep + "', 'YYYY-MM-DD HH24:MI:SS')")
                  .value(0),
              "0");
}

TEST(DemoSessionHistory, SamplesOlderThanAnHourAreGone)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr dba = Logon("system/manager");
    // A call long enough to be sampled: a wait behind another session of this program.
    auto holderSession = OraSession::Create();
    OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    OraDatabasePtr waiter = Logon("demo/demo");
    const QString sid = OwnSid(waiter);
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    auto update = std::async(std::launch::async, [&] { return ErrorCode([&] { waiter->ExecuteSQL(kUpdate); }); });
    const std::shared_ptr<void> stop(nullptr, [&](void*) { waiter->Cancel(); });
    QThread::msleep(1600);
    holderSession->Rollback();
    ASSERT_EQ(update.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const QString count = "SELECT COUNT(*) FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID = " + sid;
    WaitFor([&] { return Rows(dba, count).value(0).toInt() > 0; }, 10000);
    ASSERT_GT(Rows(dba, count).value(0).toInt(), 0);

    const qint64 later = QDateTime::currentMSecsSinceEpoch() + EmbeddedSessionSampler::kKeepMs + 2000;
    EmbeddedSessionSampler::SetClock([later] { return later; });
    const std::shared_ptr<void> clock(nullptr, [](void*) { EmbeddedSessionSampler::SetClock({}); });
    EXPECT_TRUE(EmbeddedPublisher::Get().PublishNow());
    EXPECT_EQ(Rows(dba, count), QStringList{"0"});
    // Dropped from the instance, not only hidden: they stay gone with the clock back.
    EmbeddedSessionSampler::SetClock({});
    EXPECT_EQ(Rows(dba, count), QStringList{"0"});
}
