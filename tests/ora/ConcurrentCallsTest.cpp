// Jobs of many threads on one database object: each call brings its binds and gets its own
// rows and error, while the thread that owns the object keeps changing the object's binds.
#include "ora/OraCall.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OdbcFixture.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Odbc = OdbcFixture;

// good binds :v and :tag and gives them back; bad.arg(column) fails naming the column.
void EightJobsAndTheOwner(const OraDatabasePtr& db, const QString& good, const QString& bad)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::seconds(3);
    QMutex mutex;
    QStringList wrong;
    std::atomic<int> rows{0}, errors{0};
    const auto note = [&](const QString& what) {
        QMutexLocker lock(&mutex);
        if (wrong.size() < 10)
            wrong << what;
    };
    std::vector<std::thread> jobs;
    for (int t = 0; t < 8; ++t) {
        jobs.emplace_back([&, t] {
            const bool fails = t % 2 == 1;
            const QString column = QStringLiteral("no_col_%1").arg(t);
            const QString tag = QStringLiteral("T%1").arg(t);
            for (int n = 0; Clock::now() < until; ++n) {
                const qint64 mine = qint64(t) * 1000000 + n;
                OraCall call(fails ? bad.arg(column) : good, {{QStringLiteral("v"), OraValue(mine)}, {QStringLiteral("tag"), OraValue(tag)}});
                try {
                    OraDynasetPtr d = db->CreateDynaset(call, OraDyn::ReadOnly);
                    if (fails)
                        note(QStringLiteral("job %1 did not fail").arg(t));
                    else if (d->IsEOF() || d->Fields()[0].Value().ToInvariantString() != QString::number(mine)
                             || d->Fields()[1].Value().ToString() != tag)
                        note(QStringLiteral("job %1 read %2/%3 for %4/%5").arg(t).arg(d->IsEOF() ? QString() : d->Fields()[0].Value().ToInvariantString(),
                                                                               d->IsEOF() ? QString() : d->Fields()[1].Value().ToString()).arg(mine).arg(tag));
                    else if (call.Failed() || call.ServerErr() != 0)
                        note(QStringLiteral("job %1 succeeded with an error: %2").arg(t).arg(call.ServerErrText()));
                    else
                        ++rows;
                } catch (const OraError& e) {
                    if (!fails || !call.Failed() || !call.ServerErrText().contains(column, Qt::CaseInsensitive)
                        || e.Description() != call.ServerErrText())
                        note(QStringLiteral("job %1 got \"%2\" / \"%3\"").arg(t).arg(call.ServerErrText(), e.Description()));
                    else
                        ++errors;
                }
            }
        });
    }
    // The owner adds and removes its binds meanwhile, "v" among them, and runs its own
    // statements with them.
    OraParameters& params = db->Parameters();
    for (int k = 0; Clock::now() < until; ++k) {
        const QString name = k % 3 == 0 ? QStringLiteral("v") : QStringLiteral("ui%1").arg(k % 5);
        params.Remove(name);
        params.Add(name, OraValue(qint64(-k)), OraParamDir::Input, OraType::Number);
        params.Remove(QStringLiteral("ui%1").arg((k + 2) % 5));
        if (k % 3 == 0 && k % 200 == 0) {
            db->LastServerErrReset();
            params.Remove(QStringLiteral("tag"));
            params.Add(QStringLiteral("tag"), OraValue(QStringLiteral("UI")), OraParamDir::Input);
            OraDynasetPtr d = db->CreateDynaset(good, OraDyn::ReadOnly);
            EXPECT_EQ(d->Fields()[0].Value().ToInvariantString(), QString::number(-k));
            EXPECT_EQ(d->Fields()[1].Value().ToString(), QStringLiteral("UI"));
            EXPECT_EQ(db->LastServerErrText(), QString());
        }
    }
    for (std::thread& j : jobs)
        j.join();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(rows.load(), 0);
    EXPECT_GT(errors.load(), 0);
    // The jobs' failures are theirs, never the object's.
    EXPECT_EQ(db->LastServerErrText(), QString());
}

// The server's banner read while another thread holds the session for as long as the read
// may take: it comes at once, the same text as a read of the free session.
void ExpectTheBannerWhileTheSessionIsHeld(const OraDatabasePtr& db, const QString& expected)
{
    std::promise<void> held, release;
    std::thread holder([&] {
        std::lock_guard<OraCallMutex> lock(db->Session()->CallMutex());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    auto banner = std::async(std::launch::async, [db] { return db->RDBMSVersion(); });
    const bool atOnce = banner.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    holder.join();
    EXPECT_TRUE(atOnce) << "the banner waited for the statement holding the session";
    EXPECT_EQ(banner.get(), expected);
}

} // namespace

TEST(ConcurrentCalls, EightJobsOnTheDemoInstanceEachGetTheirOwnRowsAndErrors)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    EightJobsAndTheOwner(db, QStringLiteral("SELECT :v, :tag FROM DUAL"), QStringLiteral("SELECT %1 FROM DUAL WHERE :v > 0 AND :tag IS NOT NULL"));
}

TEST_F(Odbc, EightJobsEachGetTheirOwnRowsAndErrors)
{
    db->ExecuteSQL(QStringLiteral("create table one (x integer)"));
    db->ExecuteSQL(QStringLiteral("insert into one values (1)"));
    EightJobsAndTheOwner(db, QStringLiteral("select :v, :tag from one"), QStringLiteral("select %1 from one where :v > 0 and :tag is not null"));
}

TEST(ConcurrentCalls, TheServersBannerIsReadWithoutWaitingForTheSession)
{
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    ExpectTheBannerWhileTheSessionIsHeld(db, Rows(db, "SELECT banner FROM v$version").value(0));
}

TEST_F(Odbc, TheServersBannerOnceReadIsReadWithoutWaitingForTheSession)
{
    const QString first = db->RDBMSVersion();
    ASSERT_FALSE(first.isEmpty());
    ExpectTheBannerWhileTheSessionIsHeld(db, first);
}

// The first read of a fresh connection too: the banner came with the connection.
TEST_F(Odbc, AFreshConnectionAnswersTheServersBannerWithoutWaitingForTheSession)
{
    const QString expected = OraSession::Create()->OpenDatabase(file, QStringLiteral("tester/secret"))->RDBMSVersion();
    ASSERT_FALSE(expected.isEmpty());
    ExpectTheBannerWhileTheSessionIsHeld(db, expected);
}

TEST(ConcurrentCalls, ACallKeepsItsOutputsWarningAndBindsToItself)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->Parameters().Add(QStringLiteral("i"), OraValue(100), OraParamDir::Input, OraType::Number);

    OraCall call(QStringLiteral("BEGIN :o := :i * 2; END;"));
    call.Bind(QStringLiteral("i"), OraValue(21), OraParamDir::Input, OraType::Number);
    call.Bind(QStringLiteral("o"), OraValue(), OraParamDir::Output, OraType::Number);
    db->ExecuteSQL(call);
    EXPECT_EQ(call.Value(QStringLiteral("o")).ToInvariantString(), QStringLiteral("42"));
    EXPECT_EQ(db->Parameters().Count(), 1);
    EXPECT_EQ(db->Parameters()[QStringLiteral("i")].Value().ToInvariantString(), QStringLiteral("100"));

    // A success with the server's warning keeps it in the call, not in the object.
    call.SetSql(QStringLiteral("CREATE OR REPLACE PROCEDURE broken_one IS BEGIN no_such_thing; END;"));
    db->ExecuteSQL(call);
    EXPECT_FALSE(call.Failed());
    EXPECT_EQ(call.ServerErr(), 24344);
    EXPECT_EQ(db->LastServerErr(), 0);

    // A failure: the call has the text and position, the object keeps what it had.
    db->LastServerErrReset();
    OraCall bad(QStringLiteral("SELECT nothing_here FROM DUAL"));
    EXPECT_THROW(db->CreateDynaset(bad), OraError);
    EXPECT_TRUE(bad.Failed());
    EXPECT_EQ(bad.ServerErr(), 904);
    EXPECT_EQ(bad.ServerErrPos(), 7);
    EXPECT_EQ(db->LastServerErrText(), QString());

    // The rows of a call run again with the call's binds, whatever the object holds then.
    OraCall rows(QStringLiteral("SELECT :i FROM DUAL"), {{QStringLiteral("i"), OraValue(7)}});
    OraDynasetPtr d = db->CreateDynaset(rows, OraDyn::ReadOnly);
    db->Parameters()[QStringLiteral("i")].SetValue(OraValue(8));
    d->Refresh();
    EXPECT_EQ(d->Fields()[0].Value().ToInvariantString(), QStringLiteral("7"));
}

// Two workers on one session: a stop aimed at the one that waits for the session leaves the
// running one alone, and a stop aimed at the running one breaks it and no other.
TEST(ConcurrentCalls, AStopBreaksOnlyTheStatementOfTheWorkerItIsAimedAt)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    const QString slow = QStringLiteral("select count(*) from employees a, employees b, employees c, employees d,"
                                        " employees e, employees f, employees g, employees h, employees i");
    struct Outcome {
        std::atomic<bool> started{false}, ended{false};
        QString error, value;
    } first, second;
    const auto run = [&db](Outcome& o, const QString& sql) {
        o.started = true;
        OraCall call(sql);
        try {
            OraDynasetPtr d = db->CreateDynaset(call, OraDyn::ReadOnly);
            o.value = d->Fields()[0].Value().ToInvariantString();
        } catch (const OraError& e) {
            o.error = e.Description();
        }
        o.ended = true;
    };
    std::thread a([&] { run(first, slow); });
    while (!session->CallMutex().WhileHeldBy(a.get_id(), [] {}))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread b([&] { run(second, QStringLiteral("select 42 from dual")); });
    while (!second.started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    EXPECT_FALSE(db->CancelOn(b.get_id()));
    EXPECT_FALSE(db->CancelOn(std::this_thread::get_id()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(first.ended) << first.error.toStdString();

    EXPECT_TRUE(db->CancelOn(a.get_id()));
    a.join();
    b.join();
    EXPECT_TRUE(first.error.startsWith(QStringLiteral("ORA-01013: user requested cancel of current operation")))
        << first.error.toStdString();
    EXPECT_EQ(second.error, QString());
    EXPECT_EQ(second.value, QStringLiteral("42"));
}

// Three workers ask in a known order for the session another thread holds: they get it in
// that order, and the holder's next statement, asked last, waits behind them.
// A break may land at any moment of a CREATE TABLE ... AS SELECT, its bookkeeping too: the
// statement either did all of it, or failed with ORA-01013 and left no table behind.
TEST(ConcurrentCalls, ACreateTableAsSelectBrokenAtAnyMomentIsDoneWhollyOrNotAtAll)
{
    auto session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    const auto count = [&](const QString& sql) {
        return db->CreateDynaset(sql, OraDyn::ReadOnly)->Fields()[0].Value().ToInvariantString();
    };
    QStringList wrong;
    int done = 0, broken = 0;
    for (int i = 0; i < 60 && wrong.size() < 5; ++i) {
        std::atomic<bool> ended{false};
        QString error;
        std::thread run([&] {
            try {
                db->ExecuteSQL(QStringLiteral("CREATE TABLE broken_ctas AS SELECT COUNT(*) n FROM employees a, employees b, employees c"));
            } catch (const OraError& e) {
                error = e.Description();
            }
            ended = true;
        });
        // Breaks sent from a varying moment on and at varying rates, until the call is back.
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 20));
        while (!ended) {
            db->CancelOn(run.get_id());
            std::this_thread::sleep_for(std::chrono::microseconds(200 + (i * 37) % 800));
        }
        run.join();
        const QString tables = count(QStringLiteral("SELECT COUNT(*) FROM user_tables WHERE table_name = 'BROKEN_CTAS'"));
        const QString objects = count(QStringLiteral("SELECT COUNT(*) FROM user_objects WHERE object_name = 'BROKEN_CTAS'"));
        if (error.isEmpty()) {
            ++done;
            if (tables != QLatin1String("1") || objects != QLatin1String("1"))
                wrong << QStringLiteral("done, but tables %1, objects %2").arg(tables, objects);
        } else {
            ++broken;
            if (!error.startsWith(QLatin1String("ORA-01013: user requested cancel of current operation")))
                wrong << error.left(120);
            if (tables != QLatin1String("0") || objects != QLatin1String("0"))
                wrong << QStringLiteral("%1, yet tables %2, objects %3").arg(error.left(40), tables, objects);
        }
        if (tables != QLatin1String("0"))
            db->ExecuteSQL(QStringLiteral("DROP TABLE broken_ctas PURGE"));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(" / ")).toStdString();
    EXPECT_GT(broken, 0) << "no break landed";
}

// A break ends with the call it broke, also while a cursor of the session is open between
// fetches: the next call runs, and the open cursor reads on.
TEST(ConcurrentCalls, ABreakEndsWithItsCallWhileACursorIsOpen)
{
    auto session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    const auto first = [&](const QString& sql) {
        return db->CreateDynaset(sql, OraDyn::ReadOnly)->Fields()[0].Value().ToInvariantString();
    };
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        OraDynasetPtr open = db->CreateDynaset(QStringLiteral("SELECT level n FROM dual CONNECT BY level <= 100000"), OraDyn::ReadOnly);
        ASSERT_FALSE(open->IsEOF());
        std::atomic<bool> ended{false};
        QString error;
        std::thread run([&] {
            try {
                (void)db->CreateDynaset(QStringLiteral("SELECT COUNT(*) FROM employees a, employees b, employees c, employees d,"
                                                       " employees e, employees f, employees g"),
                                        OraDyn::ReadOnly);
            } catch (const OraError& e) {
                error = e.Description();
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        while (!ended) {
            db->CancelOn(run.get_id());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        run.join();
        ASSERT_TRUE(error.startsWith(QLatin1String("ORA-01013"))) << error.toStdString();
        QString next;
        try {
            next = first(QStringLiteral("SELECT COUNT(*) FROM employees"));
        } catch (const OraError& e) {
            next = e.Description();
        }
        EXPECT_FALSE(next.startsWith(QLatin1String("ORA-"))) << next.toStdString();
        try {
            EXPECT_EQ(open->RecordCount(), 100000);
        } catch (const OraError& e) {
            ADD_FAILURE() << e.Description().toStdString();
        }
    }
}

TEST(ConcurrentCalls, WorkersWaitingForTheSessionGetItInTheOrderTheyAsked)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE call_order (s VARCHAR2(20))"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO call_order VALUES ('x')"));
    OraCallMutex& lock = session->CallMutex();
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> workers;
    lock.lock();
    for (int n = 1; n <= 3; ++n) {
        workers.emplace_back([&, n] {
            OraCall call(QStringLiteral("UPDATE call_order SET s = s || :n"), {{QStringLiteral("n"), OraValue(QString::number(n))}});
            try {
                db->ExecuteSQL(call);
            } catch (const OraError& e) {
                QMutexLocker held(&mutex);
                errors << e.Description();
            }
        });
        while (lock.Waiting() < n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The holder's next statement, asked the moment it lets go, comes after theirs.
    OraCall last(QStringLiteral("UPDATE call_order SET s = s || '0'"));
    lock.unlock();
    db->ExecuteSQL(last);
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(lock.Waiting(), 0);
    OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT s FROM call_order"), OraDyn::ReadOnly);
    EXPECT_EQ(d->Fields()[0].Value().ToString(), QStringLiteral("x1230"));
}

// A LOB value read on demand is work on the session's connection as much as a statement is:
// it waits while another thread holds the session, and then reads its own bytes.
TEST(ConcurrentCalls, ALobValueReadOnDemandWaitsForTheSessionAnotherThreadHolds)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE lob_read (c CLOB, b BLOB)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO lob_read VALUES (TO_CLOB(RPAD('abc', 3000, 'xyz')), HEXTORAW('00FF10'))"));
    OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT c, b FROM lob_read"), OraDyn::ReadOnly);
    ASSERT_FALSE(d->IsEOF());
    const std::shared_ptr<OraLob> clob = d->Fields()[0].Value().Lob();
    const std::shared_ptr<OraLob> blob = d->Fields()[1].Value().Lob();
    ASSERT_TRUE(clob && blob);

    struct Case {
        std::function<QByteArray()> read;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {[&] { return clob->ReadText(2990, 20).toUtf8(); }, QByteArray("zxyzxyzxyz")},
        {[&] { return blob->Read(1, 5); }, QByteArray("\xFF\x10", 2)},
    };
    OraCallMutex& lock = session->CallMutex();
    for (const Case& c : cases) {
        std::atomic<bool> done{false};
        QByteArray got;
        QString error;
        lock.lock();
        std::thread reader([&] {
            try {
                got = c.read();
            } catch (const OraError& e) {
                error = e.Description();
            }
            done = true;
        });
        while (lock.Waiting() < 1 && !done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(done) << "the read ran while another thread held the session";
        lock.unlock();
        reader.join();
        EXPECT_EQ(error, QString());
        EXPECT_EQ(got, c.expected);
    }
}

// The holder takes the lock again at will; another thread's try fails while anyone holds or
// waits for it.
TEST(ConcurrentCalls, TheSessionLockIsTakenAgainByItsHolderAndTriedByNoOtherWhileAsked)
{
    OraCallMutex lock;
    lock.lock();
    EXPECT_TRUE(lock.try_lock());
    lock.lock();
    bool other = true;
    std::thread([&] { other = lock.try_lock(); }).join();
    EXPECT_FALSE(other);
    lock.unlock();
    lock.unlock();
    EXPECT_TRUE(lock.HeldByThisThread());
    std::thread waiter([&] { const std::lock_guard<OraCallMutex> held(lock); });
    while (lock.Waiting() < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.unlock();
    EXPECT_FALSE(lock.HeldByThisThread());
    waiter.join();
    std::thread([&] {
        other = lock.try_lock();
        if (other)
            lock.unlock();
    }).join();
    EXPECT_TRUE(other);
}

#ifndef NDEBUG
TEST(ConcurrentCallsDeathTest, AnotherThreadTouchingTheBindsOutsideTheLockStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OraCallMutex lock;
    OraParameters params;
    params.GuardWith(&lock);
    params.Add(QStringLiteral("a"), OraValue(1), OraParamDir::Input);
    // Under the call lock another thread may.
    std::thread([&] {
        std::lock_guard<OraCallMutex> held(lock);
        params.Add(QStringLiteral("b"), OraValue(2), OraParamDir::Input);
    }).join();
    EXPECT_EQ(params.Count(), 2);
    EXPECT_DEATH(std::thread([&] { params.Remove(QStringLiteral("a")); }).join(), "outside the call lock");
}

// The last error belongs to the database's own thread as its binds do: a worker reading it
// outside the call lock would read another job's error.
TEST(ConcurrentCallsDeathTest, AnotherThreadTouchingTheLastErrorOutsideTheLockStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    EXPECT_THROW(db->ExecuteSQL(QStringLiteral("SELECT nothing_here FROM DUAL")), OraError);
    EXPECT_EQ(db->LastServerErr(), 904);
    int seen = 0;
    std::thread([&] {
        const std::lock_guard<OraCallMutex> held(session->CallMutex());
        seen = db->LastServerErr();
    }).join();
    EXPECT_EQ(seen, 904);
    EXPECT_DEATH(std::thread([&] { (void)db->LastServerErrText(); }).join(), "last error touched outside the call lock");
    EXPECT_DEATH(std::thread([&] { db->LastServerErrReset(); }).join(), "last error touched outside the call lock");
}
#endif
